/*
 * Writes TEXT, ATTDEF, ATTRIB and SHAPE, combining the caller's place and strings with the
 * drawing's current text or attribute record. ATTDEF and ATTRIB share write_attribute, where the
 * presence of a prompt tells them apart and the release decides whether the naming groups come in
 * the middle or at the end. TEXT has its own group order, and SHAPE uses neither record. The
 * records are read at the time of the call, so they must be set before the entity is written.
 */
#include "writer/entities/text_entities.h"

#include "writer/structure/drawing_structure.h"
#include "writer/entities/entity_properties.h"
#include "writer/output/group_values.h"
#include "writer/entities/text_defaults.h"

using namespace writer;

namespace {

void write_point_3d(Drawing& d, double x, double y, double z) {
  write_real_group<10>(d.output, x);
  write_real_group<20>(d.output, y);
  write_real_group<30>(d.output, z);
}

// 72 and the alignment point, when the justification places the text by that point.
template <typename Record>
void write_alignment(Drawing& d, const Record& record) {
  // The record may hold a point that is never written: after reset_text_defaults it is (2.0, 3.0,
  // 4.0) with justification 0, so nothing goes out. With justification 2 the same record gives 72
  // 2, 11 2.0, 21 3.0 and 31 4.0.
  if (record.justification == 0) return;
  write_integer_group<72>(d.output, record.justification);
  write_real_group<11>(d.output, record.alignment_x);
  write_real_group<21>(d.output, record.alignment_y);
  write_real_group<31>(d.output, record.alignment_z);
}

// 7 the style. A structured drawing's texts name a style of its table: an empty name stands
// for "Standard", the style every such drawing holds.
void write_style_group(Drawing& d, const std::string& name) {
  // Being a named string of the parameter's type, it lets the conditional below pick one of two
  // existing strings without a copy.
  static const std::string standard = "Standard";
  write_string_group<7>(d.output, d.release->structured && name.empty() ? standard : name);
}

// Written only when the value compares unequal to 0.0, which -0.0 does not.
template <std::uint8_t Code>
void write_real_unless_zero(Drawing& d, double value) {
  // The comparison is exact: 1e-12 is written, and so is a NaN, which is unequal to everything.
  if (value != 0.0) write_real_group<Code>(d.output, value);
}

// What names an attribute: its prompt (ATTDEF only), tag, flags and field length.
void write_attribute_name(Drawing& d, const std::string* prompt, const std::string& tag) {
  const AttributeDefaultsState& record = d.attributes;
  // The pointer decides, not the text: an ATTDEF with an empty prompt still gets its 3.
  if (prompt != nullptr) write_string_group<3>(d.output, *prompt);
  write_string_group<2>(d.output, tag);
  write_integer_group<70>(d.output, record.attribute_flags);
  if (record.field_length != 0) write_integer_group<73>(d.output, record.field_length);
}

// ATTDEF (with a prompt) and ATTRIB. Release 10 names the attribute after its value; a
// structured release writes the text's groups first, then the subclass of the attribute and
// its name.
void write_attribute(Drawing& d, const char* type_name, double x, double y, double z, const std::string& value,
                     const std::string* prompt, const std::string& tag) {
  const AttributeDefaultsState& record = d.attributes;
  // A null prompt means ATTRIB; type_name is only written and plays no part in the choice.
  const bool definition = prompt != nullptr;
  write_entity_head(d, type_name);
  write_point_3d(d, x, y, z);
  write_real_group<40>(d.output, record.height);
  write_string_group<1>(d.output, value);
  // This call and the one at the end have opposite conditions, so the naming groups go out exactly
  // once in either release.
  if (!d.release->structured) write_attribute_name(d, prompt, tag);
  // ATTDEF writes 50 even for rotation 0.0, where ATTRIB leaves it out.
  if (definition) write_real_group<50>(d.output, record.rotation);
  else write_real_unless_zero<50>(d, record.rotation);
  write_real_group<41>(d.output, record.width_factor);
  write_real_group<51>(d.output, record.oblique_angle);
  write_style_group(d, record.style_name);
  write_integer_group<71>(d.output, record.generation_flags);
  write_alignment(d, record);
  if (!d.release->structured) return;
  write_subclass(d.output, definition ? "AcDbAttributeDefinition" : "AcDbAttribute");
  write_attribute_name(d, prompt, tag);
}

}  // namespace

void writer::write_text(Drawing& d, double x, double y, double z, const std::string& text) {
  const TextDefaultsState& record = d.text;
  // The full head would put 39 before the style, so TEXT takes the shorter one and writes the
  // thickness itself after the style.
  write_entity_head_before_thickness(d, "TEXT");
  write_style_group(d, record.style_name);
  write_thickness_group(d, d.entity.thickness);
  write_point_3d(d, x, y, z);
  write_real_group<40>(d.output, record.height);
  write_string_group<1>(d.output, text);
  write_real_group<50>(d.output, record.rotation);
  write_real_group<51>(d.output, record.oblique_angle);
  write_real_group<41>(d.output, record.width_factor);
  write_integer_group<71>(d.output, record.generation_flags);
  write_alignment(d, record);
  write_subclass_if_structured(d, "AcDbText");
}

void writer::write_attdef(Drawing& d, double x, double y, double z, const std::string& default_value, const std::string& prompt,
                  const std::string& tag) {
  // Passing the address marks this as an ATTDEF; it is used only during the call.
  write_attribute(d, "ATTDEF", x, y, z, default_value, &prompt, tag);
}

void writer::write_attrib(Drawing& d, double x, double y, double z, const std::string& value, const std::string& tag) {
  write_attribute(d, "ATTRIB", x, y, z, value, nullptr, tag);
}

void writer::write_shape(Drawing& d, const std::string& name, double x, double y, double size, double rotation, double x_scale,
                 double oblique_angle) {
  write_entity_head(d, "SHAPE");
  write_real_group<10>(d.output, x);
  write_real_group<20>(d.output, y);
  write_real_group<40>(d.output, size);
  write_string_group<2>(d.output, name);
  // These three are tested separately. An x scale of 1.0 is written, while 0.0 leaves 41 out,
  // which DXF reads as the default of 1.
  write_real_unless_zero<50>(d, rotation);
  write_real_unless_zero<41>(d, x_scale);
  write_real_unless_zero<51>(d, oblique_angle);
}

void write_text(double x, double y, double z, const std::string& text) { write_text(default_drawing(), x, y, z, text); }
void write_attdef(double x, double y, double z, const std::string& default_value, const std::string& prompt, const std::string& tag) { write_attdef(default_drawing(), x, y, z, default_value, prompt, tag); }
void write_attrib(double x, double y, double z, const std::string& value, const std::string& tag) { write_attrib(default_drawing(), x, y, z, value, tag); }
void write_shape(const std::string& name, double x, double y, double size, double rotation, double x_scale, double oblique_angle) { write_shape(default_drawing(), name, x, y, size, rotation, x_scale, oblique_angle); }
