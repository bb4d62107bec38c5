#include "writer/entities/text_entities.h"

#include "writer/structure/drawing_structure.h"
#include "writer/entities/entity_properties.h"
#include "writer/output/group_values.h"
#include "writer/output/later_groups.h"
#include "writer/entities/text_defaults.h"

namespace {

void write_point_3d(double x, double y, double z) {
  write_real_group<10>(x);
  write_real_group<20>(y);
  write_real_group<30>(z);
}

// 72 and the alignment point, when the justification places the text by that point.
template <typename Record>
void write_alignment(const Record& record) {
  if (record.justification == 0) return;
  write_integer_group<72>(record.justification);
  write_real_group<11>(record.alignment_x);
  write_real_group<21>(record.alignment_y);
  write_real_group<31>(record.alignment_z);
}

// 7 the style. An R2000 drawing's texts name a style of its table: an empty name stands for
// "Standard", the style every R2000 drawing holds.
void write_style_group(const std::string& name) {
  static const std::string standard = "Standard";
  write_string_group<7>(DrawingStructure.r2000 && name.empty() ? standard : name);
}

// Written only when the value compares unequal to 0.0, which -0.0 does not.
template <std::uint8_t Code>
void write_real_unless_zero(double value) {
  if (value != 0.0) write_real_group<Code>(value);
}

// ATTDEF and ATTRIB after their strings: from 70 up to the end.
void write_attribute_tail(bool rotation_always) {
  const AttributeDefaultsState& record = AttributeDefaults;
  write_integer_group<70>(record.attribute_flags);
  if (record.field_length != 0) write_integer_group<73>(record.field_length);
  if (rotation_always) write_real_group<50>(record.rotation);
  else write_real_unless_zero<50>(record.rotation);
  write_real_group<41>(record.width_factor);
  write_real_group<51>(record.oblique_angle);
  write_style_group(record.style_name);
  write_integer_group<71>(record.generation_flags);
  write_alignment(record);
}

// ATTDEF and ATTRIB of an R2000 drawing: the text's groups first, then the subclass of the
// attribute with its prompt (ATTDEF), tag, flags and field length.
void write_r2000_attribute(const char* type_name, double x, double y, double z, const std::string& value,
                           const std::string* prompt, const std::string& tag) {
  const AttributeDefaultsState& record = AttributeDefaults;
  const bool definition = prompt != nullptr;
  write_entity_head(type_name);
  write_point_3d(x, y, z);
  write_real_group<40>(record.height);
  write_string_group<1>(value);
  if (definition) write_real_group<50>(record.rotation);
  else write_real_unless_zero<50>(record.rotation);
  write_real_group<41>(record.width_factor);
  write_real_group<51>(record.oblique_angle);
  write_style_group(record.style_name);
  write_integer_group<71>(record.generation_flags);
  write_alignment(record);
  write_subclass(definition ? "AcDbAttributeDefinition" : "AcDbAttribute");
  if (definition) write_string_group<3>(*prompt);
  write_string_group<2>(tag);
  write_integer_group<70>(record.attribute_flags);
  if (record.field_length != 0) write_integer_group<73>(record.field_length);
}

}  // namespace

void write_text(double x, double y, double z, const std::string& text) {
  const TextDefaultsState& record = TextDefaults;
  write_entity_head_before_thickness("TEXT");
  write_style_group(record.style_name);
  write_thickness_group(EntityProperties.thickness);
  write_point_3d(x, y, z);
  write_real_group<40>(record.height);
  write_string_group<1>(text);
  write_real_group<50>(record.rotation);
  write_real_group<51>(record.oblique_angle);
  write_real_group<41>(record.width_factor);
  write_integer_group<71>(record.generation_flags);
  write_alignment(record);
  write_subclass_in_r2000("AcDbText");
}

void write_attdef(double x, double y, double z, const std::string& default_value, const std::string& prompt,
                  const std::string& tag) {
  if (DrawingStructure.r2000) {
    write_r2000_attribute("ATTDEF", x, y, z, default_value, &prompt, tag);
    return;
  }
  write_entity_head("ATTDEF");
  write_point_3d(x, y, z);
  write_real_group<40>(AttributeDefaults.height);
  write_string_group<1>(default_value);
  write_string_group<3>(prompt);
  write_string_group<2>(tag);
  write_attribute_tail(true);
}

void write_attrib(double x, double y, double z, const std::string& value, const std::string& tag) {
  if (DrawingStructure.r2000) {
    write_r2000_attribute("ATTRIB", x, y, z, value, nullptr, tag);
    return;
  }
  write_entity_head("ATTRIB");
  write_point_3d(x, y, z);
  write_real_group<40>(AttributeDefaults.height);
  write_string_group<1>(value);
  write_string_group<2>(tag);
  write_attribute_tail(false);
}

void write_shape(const std::string& name, double x, double y, double size, double rotation, double x_scale,
                 double oblique_angle) {
  write_entity_head("SHAPE");
  write_real_group<10>(x);
  write_real_group<20>(y);
  write_real_group<40>(size);
  write_string_group<2>(name);
  write_real_unless_zero<50>(rotation);
  write_real_unless_zero<41>(x_scale);
  write_real_unless_zero<51>(oblique_angle);
}
