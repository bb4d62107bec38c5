/*
 * Writes the groups that open an entity: its type, its common properties from the drawing's entity
 * record and, where the release is structured, its handle, owner and subclass markers. The public
 * head functions differ only in where the subclasses come from and whether the thickness is
 * included; all of them end in write_head, which fixes the order of the groups. The properties are
 * read at the moment of the call, so a program must assign them before it writes the entity they
 * are meant for.
 */
#include "writer/entities/entity_properties.h"

#include <string_view>

#include "writer/output/drawing_output.h"
#include "writer/structure/drawing_structure.h"
#include "writer/output/group_values.h"

using namespace writer;

// An alias of the default drawing's record, not a copy: an assignment through it shows in the next
// head written by the free functions.
EntityPropertiesState& EntityProperties = default_drawing().entity;

namespace {

struct KindRow {
  std::string_view type;
  EntitySubclasses subclasses;
};

// Each row gives the first subclass marker, the second or null, and whether a structured release
// writes a thickness for the kind.
constexpr KindRow KIND_ROWS[] = {
    {"LINE", {"AcDbLine", nullptr, true}},
    {"CIRCLE", {"AcDbCircle", nullptr, true}},
    {"ARC", {"AcDbCircle", nullptr, true}},  // AcDbArc comes before the angles
    {"POINT", {"AcDbPoint", nullptr, true}},
    {"TRACE", {"AcDbTrace", nullptr, true}},
    {"SOLID", {"AcDbTrace", nullptr, true}},
    {"TEXT", {"AcDbText", nullptr, true}},
    {"ATTDEF", {"AcDbText", nullptr, true}},
    {"ATTRIB", {"AcDbText", nullptr, true}},
    {"SHAPE", {"AcDbShape", nullptr, true}},
    {"INSERT", {"AcDbBlockReference", nullptr, false}},
    {"POLYLINE", {"AcDb2dPolyline", nullptr, true}},
    {"VERTEX", {"AcDbVertex", "AcDb2dVertex", false}},
};

// The head of every release, with the handle, owner and subclass markers added where the
// release is structured; the thickness only for a kind that has one there.
void write_head(Drawing& d, const char* type_name, const EntitySubclasses& subclasses, bool with_thickness) {
  // A LINE with a linetype name gives 0, identity, 8, 6, 62, 100, 39 in a structured release, and
  // 0, 8, 62, 6, 39 in release 10.
  const bool structured = d.release->structured;
  const EntityPropertiesState& p = d.entity;
  const std::uint64_t owner = structured ? entity_owner(d, type_name) : 0;  // before any byte of the entity
  write_string_group<0>(d.output, type_name);
  if (structured) write_entity_identity(d, take_handle(d.structure), owner);
  write_layer_group(d, entity_layer(d));
  // A structured release leaves out an empty linetype name (BYLAYER) and puts the name before
  // the color; release 10 always writes it, after the color.
  if (structured && !p.linetype_name.empty()) write_linetype_group(d, p.linetype_name);
  write_color_group(d, p.color_number);
  if (!structured) write_linetype_group(d, p.linetype_name);
  write_subclass_if_structured(d, subclasses.first);
  write_subclass_if_structured(d, subclasses.second);
  // The thickness follows the markers, so it falls under the kind's own subclass. An INSERT has no
  // 39 in a structured release but does have one in release 10, where the row's flag is ignored.
  if (with_thickness && (!structured || subclasses.thickness)) write_thickness_group(d, p.thickness);
}

}  // namespace

// The view compares characters, not pointers, so the name may come from any NUL-terminated string.
// A type without a row, such as BLOCK, gets a default value instead of a failure.
EntitySubclasses subclasses_of(const char* type_name) {
  for (const KindRow& row : KIND_ROWS) {
    if (row.type == type_name) return row.subclasses;
  }
  return {};
}

// The fallback is static because a reference is returned. Release 10 gets an empty layer name back
// unchanged.
const std::string& writer::entity_layer(const Drawing& d) {
  static const std::string layer_zero = "0";
  return d.release->structured && d.entity.layer_name.empty() ? layer_zero : d.entity.layer_name;
}

// Writes the name as given; the replacement of an empty one by "0" happens in entity_layer, so
// callers pass its result.
void writer::write_layer_group(Drawing& d, const std::string& name) { write_string_group<8>(d.output, name); }

void writer::write_color_group(Drawing& d, std::int16_t color) { write_integer_group<62>(d.output, color); }

void writer::write_linetype_group(Drawing& d, const std::string& name) { write_string_group<6>(d.output, name); }

void writer::write_thickness_group(Drawing& d, double thickness) { write_real_group<39>(d.output, thickness); }

// Leaves out group 39 in every release. A caller that adds it with write_thickness_group must
// decide itself whether the kind has one, since that function tests neither release nor kind.
void writer::write_entity_head_before_thickness(Drawing& d, const char* type_name) {
  write_head(d, type_name, subclasses_of(type_name), false);
}

void writer::write_entity_head(Drawing& d, const char* type_name, const EntitySubclasses& subclasses) {
  write_head(d, type_name, subclasses, true);
}

void writer::write_entity_head(Drawing& d, const char* type_name) { write_entity_head(d, type_name, subclasses_of(type_name)); }

void write_layer_group(const std::string& name) { write_layer_group(default_drawing(), name); }
void write_color_group(std::int16_t color) { write_color_group(default_drawing(), color); }
void write_linetype_group(const std::string& name) { write_linetype_group(default_drawing(), name); }
void write_thickness_group(double thickness) { write_thickness_group(default_drawing(), thickness); }
void write_entity_head(const char* type_name) { write_entity_head(default_drawing(), type_name); }
void write_entity_head(const char* type_name, const EntitySubclasses& subclasses) { write_entity_head(default_drawing(), type_name, subclasses); }
void write_entity_head_before_thickness(const char* type_name) { write_entity_head_before_thickness(default_drawing(), type_name); }
