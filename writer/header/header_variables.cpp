/*
 * Writes the HEADER section of a drawing and lets a program set its variables by name. Both work
 * from one table that ties each variable's name and group codes to pointers into the drawing's
 * header record, so a value set by name is the value later written. write_header_section first
 * settles the release from $ACADVER, then walks the table variable by variable; release 10 gets
 * the rows as they stand, and structured releases get some variables dropped, replaced or
 * extended. The setters check name, type and number of values before they store anything.
 */
#include "writer/header/header_variables.h"

#include <string>
#include <type_traits>

#include "convert/release_forms/group_encoding.h"
#include "convert/release_forms/release_form.h"
#include "reports/fatal_report.h"
#include "writer/header/classes_section.h"
#include "writer/output/drawing_output.h"
#include "writer/output/group_values.h"
#include "writer/records/drawing_internals.h"

using namespace writer;

// Built where it is asked for, never inlined: each header setter would carry the 117 rows'
// construction otherwise (about 6 KB of WebAssembly each).
[[gnu::noinline]] HeaderVariableTable header_variable_rows(HeaderVariablesState& h) {
  // Row order is the order in the written section. A row with a null name is a further coordinate
  // of the named row above it, so a point's rows must stay together and the first row must have a
  // name. The rows hold addresses inside h, not values: a table sees later changes to h and must
  // not outlive it.
  return {{
    {"$ACADVER", 1, &h.acadver},
    {"$ANGBASE", 50, &h.angbase},
    {"$ANGDIR", 70, &h.angdir},
    {"$ATTDIA", 70, &h.attdia},
    {"$AXISMODE", 70, &h.axismode},
    {"$ATTREQ", 70, &h.attreq},
    {"$AXISUNIT", 10, &h.axisunit.x},
    {nullptr, 20, &h.axisunit.y},
    {"$AUNITS", 70, &h.aunits},
    {"$AUPREC", 70, &h.auprec},
    {"$ATTMODE", 70, &h.attmode},
    {"$BLIPMODE", 70, &h.blipmode},
    {"$CECOLOR", 62, &h.cecolor},
    {"$CELTYPE", 6, &h.celtype},
    {"$CHAMFERA", 40, &h.chamfera},
    {"$CHAMFERB", 40, &h.chamferb},
    {"$CLAYER", 8, &h.clayer},
    {"$COORDS", 70, &h.coords},
    {"$DIMALT", 70, &h.dimalt},
    {"$DIMALTD", 70, &h.dimaltd},
    {"$DIMALTF", 40, &h.dimaltf},
    {"$DIMAPOST", 1, &h.dimapost},
    {"$DIMASO", 70, &h.dimaso},
    {"$DIMASZ", 40, &h.dimasz},
    {"$DIMBLK", 1, &h.dimblk},
    {"$DIMBLK1", 1, &h.dimblk1},
    {"$DIMBLK2", 1, &h.dimblk2},
    {"$DIMDLI", 40, &h.dimdli},
    {"$DIMEXE", 40, &h.dimexe},
    {"$DIMEXO", 40, &h.dimexo},
    {"$DIMLFAC", 40, &h.dimlfac},
    {"$DIMCEN", 40, &h.dimcen},
    {"$DIMDLE", 40, &h.dimdle},
    {"$DIMLIM", 70, &h.dimlim},
    {"$DIMPOST", 1, &h.dimpost},
    {"$DIMRND", 40, &h.dimrnd},
    {"$DIMSAH", 70, &h.dimsah},
    {"$DIMSCALE", 40, &h.dimscale},
    {"$DIMSE1", 70, &h.dimse1},
    {"$DIMSE2", 70, &h.dimse2},
    {"$DIMSHO", 70, &h.dimsho},
    {"$DIMTAD", 70, &h.dimtad},
    {"$DIMTIH", 70, &h.dimtih},
    {"$DIMTIX", 70, &h.dimtix},
    {"$DIMTM", 40, &h.dimtm},
    {"$DIMTOFL", 70, &h.dimtofl},
    {"$DIMTOH", 70, &h.dimtoh},
    {"$DIMTOL", 70, &h.dimtol},
    {"$DIMTP", 40, &h.dimtp},
    {"$DIMTSZ", 40, &h.dimtsz},
    {"$DIMTVP", 40, &h.dimtvp},
    {"$DIMTXT", 40, &h.dimtxt},
    {"$DIMZIN", 70, &h.dimzin},
    {"$DRAGMODE", 70, &h.dragmode},
    {"$EXTMAX", 10, &h.extmax.x},
    {nullptr, 20, &h.extmax.y},
    {"$EXTMIN", 10, &h.extmin.x},
    {nullptr, 20, &h.extmin.y},
    {"$FILLETRAD", 40, &h.filletrad},
    {"$FILLMODE", 70, &h.fillmode},
    {"$HANDLING", 70, &h.handling},
    {"$HANDSEED", 5, &h.handseed},
    {"$INSBASE", 10, &h.insbase.x},
    {nullptr, 20, &h.insbase.y},
    {nullptr, 30, &h.insbase.z},
    {"$LIMCHECK", 70, &h.limcheck},
    {"$LIMMIN", 10, &h.limmin.x},
    {nullptr, 20, &h.limmin.y},
    {"$LIMMAX", 10, &h.limmax.x},
    {nullptr, 20, &h.limmax.y},
    {"$LTSCALE", 40, &h.ltscale},
    {"$LUNITS", 70, &h.lunits},
    {"$LUPREC", 70, &h.luprec},
    {"$MENU", 1, &h.menu},
    {"$MIRRTEXT", 70, &h.mirrtext},
    {"$ORTHOMODE", 70, &h.orthomode},
    {"$OSMODE", 70, &h.osmode},
    {"$PDMODE", 70, &h.pdmode},
    {"$PDSIZE", 40, &h.pdsize},
    {"$PLINEWID", 40, &h.plinewid},
    {"$QTEXTMODE", 70, &h.qtextmode},
    {"$REGENMODE", 70, &h.regenmode},
    {"$SKETCHINC", 40, &h.sketchinc},
    {"$SKPOLY", 70, &h.skpoly},
    {"$SPLFRAME", 70, &h.splframe},
    {"$SPLINESEGS", 70, &h.splinesegs},
    {"$SPLINETYPE", 70, &h.splinetype},
    {"$SURFTAB1", 70, &h.surftab1},
    {"$SURFTAB2", 70, &h.surftab2},
    {"$SURFTYPE", 70, &h.surftype},
    {"$SURFU", 70, &h.surfu},
    {"$SURFV", 70, &h.surfv},
    {"$TEXTSIZE", 40, &h.textsize},
    {"$TEXTSTYLE", 7, &h.textstyle},
    {"$THICKNESS", 40, &h.thickness},
    {"$TRACEWID", 40, &h.tracewid},
    {"$UCSNAME", 2, &h.ucsname},
    {"$UCSORG", 10, &h.ucsorg.x},
    {nullptr, 20, &h.ucsorg.y},
    {nullptr, 30, &h.ucsorg.z},
    {"$UCSXDIR", 10, &h.ucsxdir.x},
    {nullptr, 20, &h.ucsxdir.y},
    {nullptr, 30, &h.ucsxdir.z},
    {"$UCSYDIR", 10, &h.ucsydir.x},
    {nullptr, 20, &h.ucsydir.y},
    {nullptr, 30, &h.ucsydir.z},
    {"$USERI1", 70, &h.useri1},
    {"$USERI2", 70, &h.useri2},
    {"$USERI3", 70, &h.useri3},
    {"$USERI4", 70, &h.useri4},
    {"$USERI5", 70, &h.useri5},
    {"$USERR1", 40, &h.userr1},
    {"$USERR2", 40, &h.userr2},
    {"$USERR3", 40, &h.userr3},
    {"$USERR4", 40, &h.userr4},
    {"$USERR5", 40, &h.userr5},
    {"$WORLDVIEW", 70, &h.worldview},
  }};
}

// A reference to the default drawing's own record, so assignments through it and the setters
// without a Drawing argument change the same values.
HeaderVariablesState& HeaderVariables = default_drawing().header;
// Must stay below HeaderVariables: globals of one source file are initialized in the order they
// are defined, and this one reads that reference.
const HeaderVariableTable HEADER_VARIABLE_TABLE = header_variable_rows(HeaderVariables);

namespace {

// The variables of release 10 that the later releases no longer define.
constexpr std::string_view DROPPED_IN_LATER_RELEASES[] = {"$ATTDIA", "$ATTREQ",   "$AXISMODE", "$AXISUNIT", "$BLIPMODE",
                                                 "$COORDS", "$DRAGMODE", "$HANDLING", "$OSMODE"};

// The match is exact, case included. The caller passes the name of a variable's first row, so a
// match on $AXISUNIT drops both of its coordinates.
bool dropped_in_later_releases(std::string_view name) {
  for (std::string_view dropped : DROPPED_IN_LATER_RELEASES) {
    if (name == dropped) return true;
  }
  return false;
}

// A release-10 row exactly as the code-range rule stores its value; a later release's string
// in its own encoding.
void write_row(DrawingOutput& out, const HeaderVariableRow& row) {
  // Coordinate rows after the first have no name and write only their value, so $LIMMIN gives 9,
  // 10, 20 and not a second 9.
  if (row.name != nullptr) emit_text_up_to_nul(out, 9, row.name);
  std::visit(
      [&](const auto* storage) {
        using Stored = std::remove_cv_t<std::remove_pointer_t<decltype(storage)>>;
        // The type is known at compile time, so only the matching branch is built for each stored
        // type; strings alone depend on the output's form. Passing c_str() without a length means
        // a string ends at its first NUL.
        if constexpr (std::is_same_v<Stored, std::string>) {
          if (out.form == ReleaseForm::Release10) emit_release10_group(out, row.code, storage->c_str());
          else emit_text_up_to_nul(out, row.code, storage->c_str());
        } else {
          // Numbers take this path in every release, passed by address.
          emit_release10_group(out, row.code, storage);
        }
      },
      row.value);
}

// A variable as the set operations see it: its first row and how many values it has.
struct NamedVariable {
  // Index into the table; the variable's other values are in the rows right after it.
  std::size_t first_row;
  std::size_t values;
};

// Finds a variable by its exact name, with the dollar sign.
NamedVariable find_variable(Drawing& d, const HeaderVariableTable& rows, std::string_view name) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // The null test comes first because comparing a string_view with a null pointer would read
    // through it.
    if (rows[i].name == nullptr || name != rows[i].name) continue;
    // Counts the unnamed rows that follow. For $AXISUNIT at row 6, end stops at row 8, which gives
    // {6, 2}; a plain variable gives a count of 1.
    std::size_t end = i + 1;
    while (end < rows.size() && rows[end].name == nullptr) ++end;
    return {i, end - i};
  }
  // There is no variable to return here, so this relies on the report not coming back.
  fatal_error_plain(d.output.failures, "Unknown header variable : " + std::string(name), UNKNOWN_HEADER_VARIABLE);
}

// Describes what a variable really holds, for the report of a setter of the wrong kind.
std::string kind_text(const HeaderVariableTable& rows, const NamedVariable& variable) {
  // The count is looked at before the type, since a point's first row is a real and would
  // otherwise be described as one.
  if (variable.values == 2) return "a 2D point";
  if (variable.values == 3) return "a 3D point";
  // The cases follow the order of the types in the row's variant; reordering those types would
  // make the report name the wrong kind.
  switch (rows[variable.first_row].value.index()) {
    case 0: return "a string";
    case 1: return "a real";
    default: return "an integer";
  }
}

// The first row of the variable called `name`, which must hold `values` values stored as
// `Storage`; `wanted` names that kind in the report.
template <typename Storage>
std::size_t checked_variable(Drawing& d, const HeaderVariableTable& rows, std::string_view name, std::size_t values,
                             const char* wanted) {
  // An unknown name is reported in here, before its kind is looked at.
  NamedVariable variable = find_variable(d, rows, name);
  // Both parts are needed: $LIMMIN starts with a real, so only the count keeps set_header_real
  // from changing its x alone; it reports "holds a 2D point, not a real". Only the first row's
  // type is tested, so all rows of a point must be reals.
  if (!std::holds_alternative<Storage*>(rows[variable.first_row].value) || variable.values != values) {
    fatal_error_plain(d.output.failures,
                      "Header variable " + std::string(name) + " holds " + kind_text(rows, variable) + ", not " + wanted,
                      WRONG_HEADER_VARIABLE_KIND);
  }
  return variable.first_row;
}

// Gives the drawing's own field to write to, even from a const table, because the rows hold
// pointers. std::get throws for another type, so checked_variable comes first.
template <typename Storage>
Storage& storage_of(const HeaderVariableTable& rows, std::size_t row) {
  return *std::get<Storage*>(rows[row].value);
}

// One variable of a structured release's header, rows `first` to `end`: left out when the later
// releases no longer define it, with what they hold beyond release 10 added.
void write_later_variable(Drawing& d, const HeaderVariableTable& rows, std::size_t first, std::size_t end) {
  DrawingOutput& out = d.output;
  // Must be a variable's first row: a string_view can't be made from the null name of a coordinate
  // row.
  const char* named = rows[first].name;
  const std::string_view name = named;
  if (dropped_in_later_releases(name)) return;
  // The value in the header record is ignored here: the group is filled with zeros of a fixed
  // width, and its place is kept in the drawing's structure.
  if (name == "$HANDSEED") {
    write_string_group<9>(out, named);
    // Taken after the name and before the value, because it asks for the position of the next
    // value written.
    d.structure.handseed_at = next_value_position(out, 5);
    write_string_group<5>(out, std::string(HANDSEED_DIGITS, '0'));
    return;
  }
  // Only the output gets the substitute; the header record keeps its empty name. A style name that
  // is set takes the ordinary path below.
  if (name == "$TEXTSTYLE" && d.header.textstyle.empty()) {
    write_string_group<9>(out, named);
    write_string_group<7>(out, "Standard");  // the style every later drawing holds
    return;
  }
  for (std::size_t row = first; row < end; ++row) write_row(out, rows[row]);
  // The extents of a later drawing are 3D points; the drawing's extents lie in the plane z 0.
  if (name == "$EXTMIN" || name == "$EXTMAX") write_real_group<30>(out, 0.0);
  // These variables have no rows in the table. $ACADVER is the first row, so they come second and
  // third in the section.
  if (name == "$ACADVER") {
    write_string_group<9>(out, "$DWGCODEPAGE");
    write_string_group<3>(out, "ANSI_1252");
    if (d.release->required_versions) {
      write_string_group<9>(out, "$REQUIREDVERSIONS");
      write_later_integer64<160>(out, 0);  // nothing beyond the release itself
    }
  }
}

// One variable from its first row on, in the drawing's release; gives the row after it.
std::size_t write_variable(Drawing& d, const HeaderVariableTable& rows, std::size_t first) {
  // Steps over the coordinate rows so that they are handled with their name: $INSBASE at row r
  // returns r + 3, also when the variable is left out.
  std::size_t end = first + 1;
  while (end < rows.size() && rows[end].name == nullptr) ++end;
  if (d.release->structured) write_later_variable(d, rows, first, end);
  else for (std::size_t row = first; row < end; ++row) write_row(d.output, rows[row]);
  return end;
}

// Builds the list of accepted releases for the report from the release table itself, so a row
// added there shows up in the message.
std::string composed_names() {
  std::string names = "release 10";
  for (const ReleaseRow& row : LATER_RELEASES) names += std::string(", ") + std::string(row.acadver);
  return names;
}

}  // namespace

// Call this before the entities: it chooses the release and output form, and the entity writers
// read d.release to decide on handles, markers and group order.
void writer::write_header_section(Drawing& d) {
  // Null means that no release matches the $ACADVER text. The setters accept any string for it, so
  // this is where a wrong one is reported, before the section's first group.
  const ReleaseRow* release = composed_release(d.header.acadver);
  if (release == nullptr) {
    fatal_error_plain(d.output.failures,
                      "Can't compose a drawing of release " + d.header.acadver + " ($ACADVER " + composed_names() + ")",
                      RELEASE_NOT_COMPOSED);
  }
  // Set before the rows are written, as write_variable reads it.
  d.release = release;
  DrawingOutput& out = d.output;
  // Release 10 keeps the text encoding the output has and is read as its $ACADVER claims.
  if (release->structured) set_output_form(out, release->form, release->text, release->form);
  else set_output_form(out, ReleaseForm::Release10, out.text, form_of_version(d.header.acadver));
  // Built from this drawing's header; HEADER_VARIABLE_TABLE points only into the default drawing.
  const HeaderVariableTable rows = header_variable_rows(d.header);
  write_string_group<0>(out, "SECTION");
  write_string_group<2>(out, "HEADER");
  // There is no increment: write_variable returns the first row of the next variable.
  for (std::size_t row = 0; row < rows.size();) row = write_variable(d, rows, row);
  write_string_group<0>(out, "ENDSEC");
  // Follows the ENDSEC because CLASSES is a section of its own.
  if (release->structured) write_classes_section(out);
}

// The text is copied into the header, so the view need not outlive the call.
void writer::set_header_string(Drawing& d, std::string_view name, std::string_view text) {
  const HeaderVariableTable rows = header_variable_rows(d.header);
  storage_of<std::string>(rows, checked_variable<std::string>(d, rows, name, 1, "a string")).assign(text);
}

void writer::set_header_real(Drawing& d, std::string_view name, double value) {
  const HeaderVariableTable rows = header_variable_rows(d.header);
  storage_of<double>(rows, checked_variable<double>(d, rows, name, 1, "a real")) = value;
}

// Integers are 16 bits wide; a larger argument is converted before it gets here, so the range is
// the caller's concern.
void writer::set_header_integer(Drawing& d, std::string_view name, std::int16_t value) {
  const HeaderVariableTable rows = header_variable_rows(d.header);
  storage_of<std::int16_t>(rows, checked_variable<std::int16_t>(d, rows, name, 1, "an integer")) = value;
}

// The check for exactly two values guarantees that row + 1 is this variable's y and not the next
// variable.
void writer::set_header_point(Drawing& d, std::string_view name, double x, double y) {
  const HeaderVariableTable rows = header_variable_rows(d.header);
  const std::size_t row = checked_variable<double>(d, rows, name, 2, "a 2D point");
  storage_of<double>(rows, row) = x;
  storage_of<double>(rows, row + 1) = y;
}

// For variables with a z, such as $INSBASE and the $UCS points. Three values for $LIMMAX are
// reported, not cut to two.
void writer::set_header_point(Drawing& d, std::string_view name, double x, double y, double z) {
  const HeaderVariableTable rows = header_variable_rows(d.header);
  const std::size_t row = checked_variable<double>(d, rows, name, 3, "a 3D point");
  storage_of<double>(rows, row) = x;
  storage_of<double>(rows, row + 1) = y;
  storage_of<double>(rows, row + 2) = z;
}

// From here on the same operations act on the default drawing, so their effect shows in
// HeaderVariables.
void write_header_section() { write_header_section(default_drawing()); }
void set_header_string(std::string_view name, std::string_view text) { set_header_string(default_drawing(), name, text); }
void set_header_real(std::string_view name, double value) { set_header_real(default_drawing(), name, value); }
void set_header_integer(std::string_view name, std::int16_t value) { set_header_integer(default_drawing(), name, value); }
void set_header_point(std::string_view name, double x, double y) { set_header_point(default_drawing(), name, x, y); }
void set_header_point(std::string_view name, double x, double y, double z) {
  set_header_point(default_drawing(), name, x, y, z);
}
