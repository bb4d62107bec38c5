#pragma once
// Everything about a text but its place and its strings: TextDefaults for TEXT, and
// AttributeDefaults for ATTDEF and ATTRIB.
//
// Until reset_text_defaults or the composing program sets them, every real is 0.0, every
// integer 0 and every style name empty; style names hold any length. The records are
// independent of each other, of EntityProperties and of the header variables "$TEXTSIZE" and
// "$TEXTSTYLE". A justification other than 0 writes the alignment point with it.

#include <cstdint>
#include <string>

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

extern TextDefaultsState TextDefaults;
extern AttributeDefaultsState AttributeDefaults;

// Both records: height 1.0, rotation 45.0, width factor 1.0, justification and generation
// flags 0, alignment point (2.0, 3.0, 4.0); attribute flags 8 and field length 0. The oblique
// angles and style names keep what they hold.
void reset_text_defaults();
