#include "writer/header/header_variables.h"

#include <string>

#include "convert/release_forms/group_encoding.h"
#include "reports/fatal_report.h"
#include "writer/output/writer_failures.h"
#include "writer/output/drawing_output.h"
#include "writer/structure/drawing_structure.h"
#include "writer/output/group_values.h"
#include "writer/structure/objects_section.h"

HeaderVariablesState HeaderVariables;

constexpr HeaderVariableTable HEADER_VARIABLE_TABLE = {{
    {"$ACADVER", 1, &HeaderVariables.acadver},
    {"$ANGBASE", 50, &HeaderVariables.angbase},
    {"$ANGDIR", 70, &HeaderVariables.angdir},
    {"$ATTDIA", 70, &HeaderVariables.attdia},
    {"$AXISMODE", 70, &HeaderVariables.axismode},
    {"$ATTREQ", 70, &HeaderVariables.attreq},
    {"$AXISUNIT", 10, &HeaderVariables.axisunit.x},
    {nullptr, 20, &HeaderVariables.axisunit.y},
    {"$AUNITS", 70, &HeaderVariables.aunits},
    {"$AUPREC", 70, &HeaderVariables.auprec},
    {"$ATTMODE", 70, &HeaderVariables.attmode},
    {"$BLIPMODE", 70, &HeaderVariables.blipmode},
    {"$CECOLOR", 62, &HeaderVariables.cecolor},
    {"$CELTYPE", 6, &HeaderVariables.celtype},
    {"$CHAMFERA", 40, &HeaderVariables.chamfera},
    {"$CHAMFERB", 40, &HeaderVariables.chamferb},
    {"$CLAYER", 8, &HeaderVariables.clayer},
    {"$COORDS", 70, &HeaderVariables.coords},
    {"$DIMALT", 70, &HeaderVariables.dimalt},
    {"$DIMALTD", 70, &HeaderVariables.dimaltd},
    {"$DIMALTF", 40, &HeaderVariables.dimaltf},
    {"$DIMAPOST", 1, &HeaderVariables.dimapost},
    {"$DIMASO", 70, &HeaderVariables.dimaso},
    {"$DIMASZ", 40, &HeaderVariables.dimasz},
    {"$DIMBLK", 1, &HeaderVariables.dimblk},
    {"$DIMBLK1", 1, &HeaderVariables.dimblk1},
    {"$DIMBLK2", 1, &HeaderVariables.dimblk2},
    {"$DIMDLI", 40, &HeaderVariables.dimdli},
    {"$DIMEXE", 40, &HeaderVariables.dimexe},
    {"$DIMEXO", 40, &HeaderVariables.dimexo},
    {"$DIMLFAC", 40, &HeaderVariables.dimlfac},
    {"$DIMCEN", 40, &HeaderVariables.dimcen},
    {"$DIMDLE", 40, &HeaderVariables.dimdle},
    {"$DIMLIM", 70, &HeaderVariables.dimlim},
    {"$DIMPOST", 1, &HeaderVariables.dimpost},
    {"$DIMRND", 40, &HeaderVariables.dimrnd},
    {"$DIMSAH", 70, &HeaderVariables.dimsah},
    {"$DIMSCALE", 40, &HeaderVariables.dimscale},
    {"$DIMSE1", 70, &HeaderVariables.dimse1},
    {"$DIMSE2", 70, &HeaderVariables.dimse2},
    {"$DIMSHO", 70, &HeaderVariables.dimsho},
    {"$DIMTAD", 70, &HeaderVariables.dimtad},
    {"$DIMTIH", 70, &HeaderVariables.dimtih},
    {"$DIMTIX", 70, &HeaderVariables.dimtix},
    {"$DIMTM", 40, &HeaderVariables.dimtm},
    {"$DIMTOFL", 70, &HeaderVariables.dimtofl},
    {"$DIMTOH", 70, &HeaderVariables.dimtoh},
    {"$DIMTOL", 70, &HeaderVariables.dimtol},
    {"$DIMTP", 40, &HeaderVariables.dimtp},
    {"$DIMTSZ", 40, &HeaderVariables.dimtsz},
    {"$DIMTVP", 40, &HeaderVariables.dimtvp},
    {"$DIMTXT", 40, &HeaderVariables.dimtxt},
    {"$DIMZIN", 70, &HeaderVariables.dimzin},
    {"$DRAGMODE", 70, &HeaderVariables.dragmode},
    {"$EXTMAX", 10, &HeaderVariables.extmax.x},
    {nullptr, 20, &HeaderVariables.extmax.y},
    {"$EXTMIN", 10, &HeaderVariables.extmin.x},
    {nullptr, 20, &HeaderVariables.extmin.y},
    {"$FILLETRAD", 40, &HeaderVariables.filletrad},
    {"$FILLMODE", 70, &HeaderVariables.fillmode},
    {"$HANDLING", 70, &HeaderVariables.handling},
    {"$HANDSEED", 5, &HeaderVariables.handseed},
    {"$INSBASE", 10, &HeaderVariables.insbase.x},
    {nullptr, 20, &HeaderVariables.insbase.y},
    {nullptr, 30, &HeaderVariables.insbase.z},
    {"$LIMCHECK", 70, &HeaderVariables.limcheck},
    {"$LIMMIN", 10, &HeaderVariables.limmin.x},
    {nullptr, 20, &HeaderVariables.limmin.y},
    {"$LIMMAX", 10, &HeaderVariables.limmax.x},
    {nullptr, 20, &HeaderVariables.limmax.y},
    {"$LTSCALE", 40, &HeaderVariables.ltscale},
    {"$LUNITS", 70, &HeaderVariables.lunits},
    {"$LUPREC", 70, &HeaderVariables.luprec},
    {"$MENU", 1, &HeaderVariables.menu},
    {"$MIRRTEXT", 70, &HeaderVariables.mirrtext},
    {"$ORTHOMODE", 70, &HeaderVariables.orthomode},
    {"$OSMODE", 70, &HeaderVariables.osmode},
    {"$PDMODE", 70, &HeaderVariables.pdmode},
    {"$PDSIZE", 40, &HeaderVariables.pdsize},
    {"$PLINEWID", 40, &HeaderVariables.plinewid},
    {"$QTEXTMODE", 70, &HeaderVariables.qtextmode},
    {"$REGENMODE", 70, &HeaderVariables.regenmode},
    {"$SKETCHINC", 40, &HeaderVariables.sketchinc},
    {"$SKPOLY", 70, &HeaderVariables.skpoly},
    {"$SPLFRAME", 70, &HeaderVariables.splframe},
    {"$SPLINESEGS", 70, &HeaderVariables.splinesegs},
    {"$SPLINETYPE", 70, &HeaderVariables.splinetype},
    {"$SURFTAB1", 70, &HeaderVariables.surftab1},
    {"$SURFTAB2", 70, &HeaderVariables.surftab2},
    {"$SURFTYPE", 70, &HeaderVariables.surftype},
    {"$SURFU", 70, &HeaderVariables.surfu},
    {"$SURFV", 70, &HeaderVariables.surfv},
    {"$TEXTSIZE", 40, &HeaderVariables.textsize},
    {"$TEXTSTYLE", 7, &HeaderVariables.textstyle},
    {"$THICKNESS", 40, &HeaderVariables.thickness},
    {"$TRACEWID", 40, &HeaderVariables.tracewid},
    {"$UCSNAME", 2, &HeaderVariables.ucsname},
    {"$UCSORG", 10, &HeaderVariables.ucsorg.x},
    {nullptr, 20, &HeaderVariables.ucsorg.y},
    {nullptr, 30, &HeaderVariables.ucsorg.z},
    {"$UCSXDIR", 10, &HeaderVariables.ucsxdir.x},
    {nullptr, 20, &HeaderVariables.ucsxdir.y},
    {nullptr, 30, &HeaderVariables.ucsxdir.z},
    {"$UCSYDIR", 10, &HeaderVariables.ucsydir.x},
    {nullptr, 20, &HeaderVariables.ucsydir.y},
    {nullptr, 30, &HeaderVariables.ucsydir.z},
    {"$USERI1", 70, &HeaderVariables.useri1},
    {"$USERI2", 70, &HeaderVariables.useri2},
    {"$USERI3", 70, &HeaderVariables.useri3},
    {"$USERI4", 70, &HeaderVariables.useri4},
    {"$USERI5", 70, &HeaderVariables.useri5},
    {"$USERR1", 40, &HeaderVariables.userr1},
    {"$USERR2", 40, &HeaderVariables.userr2},
    {"$USERR3", 40, &HeaderVariables.userr3},
    {"$USERR4", 40, &HeaderVariables.userr4},
    {"$USERR5", 40, &HeaderVariables.userr5},
    {"$WORLDVIEW", 70, &HeaderVariables.worldview},
}};

namespace {

constexpr std::int16_t UNKNOWN_HEADER_VARIABLE = 40;
constexpr std::int16_t WRONG_HEADER_VARIABLE_KIND = 41;
constexpr std::int16_t RELEASE_NOT_COMPOSED = 42;

// The variables of release 10 that R2000 no longer defines.
constexpr std::string_view DROPPED_IN_R2000[] = {"$ATTDIA", "$ATTREQ",   "$AXISMODE", "$AXISUNIT", "$BLIPMODE",
                                                 "$COORDS", "$DRAGMODE", "$HANDLING", "$OSMODE"};

bool dropped_in_r2000(std::string_view name) {
  for (std::string_view dropped : DROPPED_IN_R2000) {
    if (name == dropped) return true;
  }
  return false;
}

// The storage of every row has the type that its code's kind demands.
constexpr bool storage_matches_code(const HeaderVariableRow& row) {
  switch (kind_of_code(row.code)) {
    case ValueKind::String: return std::holds_alternative<std::string*>(row.value);
    case ValueKind::Real: return std::holds_alternative<double*>(row.value);
    case ValueKind::Integer: return std::holds_alternative<std::int16_t*>(row.value);
    default: return false;  // the writer writes release 10, whose rule has no other kind
  }
}

constexpr bool every_row_matches() {
  for (const HeaderVariableRow& row : HEADER_VARIABLE_TABLE) {
    if (!storage_matches_code(row)) return false;
  }
  return HEADER_VARIABLE_TABLE[0].name != nullptr;
}
static_assert(every_row_matches());

const void* value_bytes(const std::string* text) { return text->c_str(); }
const void* value_bytes(const void* number) { return number; }

void write_row(const HeaderVariableRow& row) {
  if (row.name != nullptr) write_group(9, row.name);
  std::visit([&row](const auto* storage) { write_group(row.code, value_bytes(storage)); }, row.value);
}

// A variable as the set operations see it: its first row and how many values it has.
struct NamedVariable {
  std::size_t first_row;
  std::size_t values;
};

NamedVariable find_variable(std::string_view name) {
  for (std::size_t i = 0; i < HEADER_VARIABLE_TABLE.size(); ++i) {
    if (HEADER_VARIABLE_TABLE[i].name == nullptr || name != HEADER_VARIABLE_TABLE[i].name) continue;
    std::size_t end = i + 1;
    while (end < HEADER_VARIABLE_TABLE.size() && HEADER_VARIABLE_TABLE[end].name == nullptr) ++end;
    return {i, end - i};
  }
  fatal_error_plain(writer_failures(), "Unknown header variable : " + std::string(name), UNKNOWN_HEADER_VARIABLE);
}

std::string kind_text(const NamedVariable& variable) {
  if (variable.values == 2) return "a 2D point";
  if (variable.values == 3) return "a 3D point";
  switch (HEADER_VARIABLE_TABLE[variable.first_row].value.index()) {
    case 0: return "a string";
    case 1: return "a real";
    default: return "an integer";
  }
}

// The variable called `name`, which must hold `values` values stored as `Storage`; `wanted`
// names that kind in the report.
template <typename Storage>
std::size_t checked_variable(std::string_view name, std::size_t values, const char* wanted) {
  NamedVariable variable = find_variable(name);
  if (!std::holds_alternative<Storage*>(HEADER_VARIABLE_TABLE[variable.first_row].value) || variable.values != values) {
    fatal_error_plain(writer_failures(), "Header variable " + std::string(name) + " holds " + kind_text(variable) + ", not " + wanted,
                      WRONG_HEADER_VARIABLE_KIND);
  }
  return variable.first_row;
}

template <typename Storage>
Storage& storage_of(std::size_t row) {
  return *std::get<Storage*>(HEADER_VARIABLE_TABLE[row].value);
}

}  // namespace

namespace {

// One variable of an R2000 header, from its first row on; gives the row after it.
std::size_t write_r2000_variable(std::size_t first) {
  const HeaderVariableRow& named = HEADER_VARIABLE_TABLE[first];
  const std::string_view name = named.name;
  std::size_t end = first + 1;
  while (end < HEADER_VARIABLE_TABLE.size() && HEADER_VARIABLE_TABLE[end].name == nullptr) ++end;
  if (dropped_in_r2000(name)) return end;
  if (name == "$HANDSEED") {
    write_group(9, named.name);
    DrawingStructure.handseed_at = output_end_position() + 2;  // after the 2-byte code
    write_group(5, std::string(HANDSEED_DIGITS, '0').c_str());
    return end;
  }
  if (name == "$TEXTSTYLE" && HeaderVariables.textstyle.empty()) {
    write_group(9, named.name);
    write_group(7, "Standard");  // the style every R2000 drawing holds
    return end;
  }
  for (std::size_t row = first; row < end; ++row) write_row(HEADER_VARIABLE_TABLE[row]);
  // The extents of an R2000 drawing are 3D points; the drawing's extents lie in the plane z 0.
  if (name == "$EXTMIN" || name == "$EXTMAX") write_real_group<30>(0.0);
  if (name == "$ACADVER") {
    write_group(9, "$DWGCODEPAGE");
    write_group(3, "ANSI_1252");
  }
  return end;
}

void write_r2000_header_section() {
  DrawingStructure.r2000 = true;
  set_output_form(ReleaseForm::TwoByteCodes);
  write_group(0, "SECTION");
  write_group(2, "HEADER");
  for (std::size_t row = 0; row < HEADER_VARIABLE_TABLE.size();) row = write_r2000_variable(row);
  write_group(0, "ENDSEC");
  write_classes_section();
}

}  // namespace

void write_header_section() {
  const std::string& release = HeaderVariables.acadver;
  if (release == "AC1015") {
    write_r2000_header_section();
    return;
  }
  if (release != "AC1006") {
    fatal_error_plain(writer_failures(), "Can't compose a drawing of release " + release + " ($ACADVER AC1006 or AC1015)",
                      RELEASE_NOT_COMPOSED);
  }
  write_group(0, "SECTION");
  write_group(2, "HEADER");
  for (const HeaderVariableRow& row : HEADER_VARIABLE_TABLE) write_row(row);
  write_group(0, "ENDSEC");
}

void set_header_string(std::string_view name, std::string_view text) {
  storage_of<std::string>(checked_variable<std::string>(name, 1, "a string")).assign(text);
}

void set_header_real(std::string_view name, double value) {
  storage_of<double>(checked_variable<double>(name, 1, "a real")) = value;
}

void set_header_integer(std::string_view name, std::int16_t value) {
  storage_of<std::int16_t>(checked_variable<std::int16_t>(name, 1, "an integer")) = value;
}

void set_header_point(std::string_view name, double x, double y) {
  std::size_t row = checked_variable<double>(name, 2, "a 2D point");
  storage_of<double>(row) = x;
  storage_of<double>(row + 1) = y;
}

void set_header_point(std::string_view name, double x, double y, double z) {
  std::size_t row = checked_variable<double>(name, 3, "a 3D point");
  storage_of<double>(row) = x;
  storage_of<double>(row + 1) = y;
  storage_of<double>(row + 2) = z;
}
