#pragma once
// The layer, color, linetype and thickness that every entity carries, and the groups that
// write them.
//
// A composing program assigns EntityProperties; each entity takes the values current when it is
// written. Names hold any length. These are not the header variables "$CLAYER", "$CECOLOR",
// "$CELTYPE" and "$THICKNESS".

#include <cstdint>
#include <string>

struct EntityPropertiesState {
  std::string layer_name;     // group 8
  std::string linetype_name;  // group 6
  std::int16_t color_number = 0;  // group 62
  double thickness = 0.0;         // group 39
};

extern EntityPropertiesState EntityProperties;

void write_layer_group(const std::string& name);      // 8
void write_color_group(std::int16_t color);           // 62
void write_linetype_group(const std::string& name);   // 6
void write_thickness_group(double thickness);         // 39

// The entity head: 0 with the type name, then 8, 62, 6 and 39 from EntityProperties.
void write_entity_head(const char* type_name);

// The head's first four groups, for an entity that puts a group of its own before the
// thickness (TEXT puts its style there).
void write_entity_head_before_thickness(const char* type_name);
