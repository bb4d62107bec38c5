#include "writer/entities/entity_properties.h"

#include <string_view>

#include "writer/output/drawing_output.h"
#include "writer/structure/drawing_structure.h"
#include "writer/output/group_values.h"
#include "writer/output/later_groups.h"

EntityPropertiesState EntityProperties;

namespace {

struct KindRow {
  std::string_view type;
  EntitySubclasses subclasses;
};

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

void write_r2000_head(const char* type_name, const EntitySubclasses& subclasses, bool with_thickness) {
  const EntityPropertiesState& p = EntityProperties;
  const std::uint64_t owner = entity_owner(type_name);  // before any byte of the entity
  write_group(0, type_name);
  write_later_handle<5>(take_handle());
  write_later_handle<330>(owner);
  write_subclass("AcDbEntity");
  write_layer_group(p.layer_name.empty() ? std::string("0") : p.layer_name);
  if (!p.linetype_name.empty()) write_linetype_group(p.linetype_name);
  write_color_group(p.color_number);
  if (subclasses.first != nullptr) write_subclass(subclasses.first);
  if (subclasses.second != nullptr) write_subclass(subclasses.second);
  if (with_thickness && subclasses.thickness) write_thickness_group(p.thickness);
}

}  // namespace

EntitySubclasses subclasses_of(const char* type_name) {
  for (const KindRow& row : KIND_ROWS) {
    if (row.type == type_name) return row.subclasses;
  }
  return {};
}

void write_layer_group(const std::string& name) { write_string_group<8>(name); }

void write_color_group(std::int16_t color) { write_integer_group<62>(color); }

void write_linetype_group(const std::string& name) { write_string_group<6>(name); }

void write_thickness_group(double thickness) { write_real_group<39>(thickness); }

void write_entity_head_before_thickness(const char* type_name) {
  if (DrawingStructure.r2000) {
    write_r2000_head(type_name, subclasses_of(type_name), false);
    return;
  }
  write_group(0, type_name);
  write_layer_group(EntityProperties.layer_name);
  write_color_group(EntityProperties.color_number);
  write_linetype_group(EntityProperties.linetype_name);
}

void write_entity_head(const char* type_name, const EntitySubclasses& subclasses) {
  if (DrawingStructure.r2000) {
    write_r2000_head(type_name, subclasses, true);
    return;
  }
  write_entity_head_before_thickness(type_name);
  write_thickness_group(EntityProperties.thickness);
}

void write_entity_head(const char* type_name) { write_entity_head(type_name, subclasses_of(type_name)); }
