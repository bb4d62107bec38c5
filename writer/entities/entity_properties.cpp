/*
 * Writes the groups that open an entity, in one of two layouts picked by the drawing's
 * later_release flag. A kind's name is looked up in a table for its subclass markers and
 * thickness, unless the caller passes its own EntitySubclasses, as the polyline code does. Layer,
 * color, linetype and thickness are read from the drawing's entity state at the moment of the
 * call, so a program sets them before it writes the entity. The global functions at the end
 * forward to the same code with the default drawing.
 */
#include "writer/entities/entity_properties.h"

#include <string_view>

#include "writer/output/drawing_output.h"
#include "writer/structure/drawing_structure.h"
#include "writer/output/group_values.h"

using namespace writer;

// An alias of the default drawing's state, not a copy: assigning to EntityProperties changes what
// the global functions write next, and leaves a program's own drawing as it was.
EntityPropertiesState& EntityProperties = default_drawing().entity;

namespace {

struct KindRow {
  std::string_view type;
  EntitySubclasses subclasses;
};

// Searched from the top by exact, case-sensitive name. The third value matters only for the R2000
// head: false keeps 39 out of an INSERT or VERTEX.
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

// The order of the groups is the format: handle and owner come before the first marker, the common
// properties follow AcDbEntity, and 39 comes after the kind's own markers. Thickness needs both
// with_thickness and the kind's own flag, so a caller can hold it back and write it later.
void write_r2000_head(Drawing& d, const char* type_name, const EntitySubclasses& subclasses, bool with_thickness) {
  const EntityPropertiesState& p = d.entity;
  const std::uint64_t owner = entity_owner(d, type_name);  // before any byte of the entity
  write_string_group<0>(d.output, type_name);
  write_later_handle<5>(d.output, take_handle(d.structure));
  write_later_handle<330>(d.output, owner);
  write_subclass(d.output, "AcDbEntity");
  write_layer_group(d, p.layer_name.empty() ? std::string("0") : p.layer_name);
  if (!p.linetype_name.empty()) write_linetype_group(d, p.linetype_name);
  write_color_group(d, p.color_number);
  if (subclasses.first != nullptr) write_subclass(d.output, subclasses.first);
  if (subclasses.second != nullptr) write_subclass(d.output, subclasses.second);
  if (with_thickness && subclasses.thickness) write_thickness_group(d, p.thickness);
}

}  // namespace

// An unknown name is no error: it gets two null markers and thickness true, so its R2000 head goes
// from 62 straight to 39. type_name must not be null, since it is compared as a string.
EntitySubclasses subclasses_of(const char* type_name) {
  for (const KindRow& row : KIND_ROWS) {
    if (row.type == type_name) return row.subclasses;
  }
  return {};
}

void writer::write_layer_group(Drawing& d, const std::string& name) { write_string_group<8>(d.output, name); }

void writer::write_color_group(Drawing& d, std::int16_t color) { write_integer_group<62>(d.output, color); }

void writer::write_linetype_group(Drawing& d, const std::string& name) { write_string_group<6>(d.output, name); }

void writer::write_thickness_group(Drawing& d, double thickness) { write_real_group<39>(d.output, thickness); }

void writer::write_entity_head_before_thickness(Drawing& d, const char* type_name) {
  if (d.structure.later_release) {
    write_r2000_head(d, type_name, subclasses_of(type_name), false);
    return;
  }
  write_string_group<0>(d.output, type_name);
  write_layer_group(d, d.entity.layer_name);
  write_color_group(d, d.entity.color_number);
  write_linetype_group(d, d.entity.linetype_name);
}

// Release 10 ignores subclasses altogether, so there 39 is written for an INSERT or VERTEX as
// well, and empty layer and linetype names go out as they are.
void writer::write_entity_head(Drawing& d, const char* type_name, const EntitySubclasses& subclasses) {
  if (d.structure.later_release) {
    write_r2000_head(d, type_name, subclasses, true);
    return;
  }
  write_entity_head_before_thickness(d, type_name);
  write_thickness_group(d, d.entity.thickness);
}

void writer::write_entity_head(Drawing& d, const char* type_name) { write_entity_head(d, type_name, subclasses_of(type_name)); }

void write_layer_group(const std::string& name) { write_layer_group(default_drawing(), name); }
void write_color_group(std::int16_t color) { write_color_group(default_drawing(), color); }
void write_linetype_group(const std::string& name) { write_linetype_group(default_drawing(), name); }
void write_thickness_group(double thickness) { write_thickness_group(default_drawing(), thickness); }
void write_entity_head(const char* type_name) { write_entity_head(default_drawing(), type_name); }
void write_entity_head(const char* type_name, const EntitySubclasses& subclasses) { write_entity_head(default_drawing(), type_name, subclasses); }
void write_entity_head_before_thickness(const char* type_name) { write_entity_head_before_thickness(default_drawing(), type_name); }
