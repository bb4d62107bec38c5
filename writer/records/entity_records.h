#pragma once
// What one drawing's entities take from its state rather than from their arguments: the
// layer, linetype, color and thickness of every entity, and the defaults of its texts and
// attributes.

#include <cstdint>
#include <string>

struct EntityPropertiesState {
  std::string layer_name;     // group 8
  std::string linetype_name;  // group 6
  std::int16_t color_number = 0;  // group 62
  double thickness = 0.0;         // group 39
};

struct TextDefaultsState {
  double height = 0.0;              // 40
  std::int16_t justification = 0;   // 72
  double rotation = 0.0;            // 50
  double width_factor = 0.0;        // 41
  double oblique_angle = 0.0;       // 51
  std::string style_name;           // 7
  std::int16_t generation_flags = 0;  // 71
  double alignment_x = 0.0;         // 11
  double alignment_y = 0.0;         // 21
  double alignment_z = 0.0;         // 31
};

struct AttributeDefaultsState {
  double height = 0.0;              // 40
  double rotation = 0.0;            // 50
  std::int16_t attribute_flags = 0;   // 70
  std::int16_t justification = 0;   // 72
  std::int16_t field_length = 0;    // 73, written only when not 0
  double width_factor = 0.0;        // 41
  double oblique_angle = 0.0;       // 51
  std::string style_name;           // 7
  std::int16_t generation_flags = 0;  // 71
  double alignment_x = 0.0;         // 11
  double alignment_y = 0.0;         // 21
  double alignment_z = 0.0;         // 31
};

