/*
 * Writes the groups that open an entity, reading the global EntityProperties afresh at each call.
 * The full head is built on the shorter one, so the order 0, 8, 62, 6 is set in one place and 39
 * can be held back.
 */
#include "writer/entity_properties.h"

#include "writer/drawing_output.h"
#include "writer/group_values.h"

EntityPropertiesState EntityProperties;

void write_layer_group(const std::string& name) { write_string_group<8>(name); }

void write_color_group(std::int16_t color) { write_integer_group<62>(color); }

void write_linetype_group(const std::string& name) { write_string_group<6>(name); }

void write_thickness_group(double thickness) { write_real_group<39>(thickness); }

void write_entity_head_before_thickness(const char* type_name) {
  write_group(0, type_name);
  write_layer_group(EntityProperties.layer_name);
  write_color_group(EntityProperties.color_number);
  write_linetype_group(EntityProperties.linetype_name);
}

void write_entity_head(const char* type_name) {
  write_entity_head_before_thickness(type_name);
  write_thickness_group(EntityProperties.thickness);
}
