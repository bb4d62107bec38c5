/*
 * Binds the two global names to the default drawing's text and attribute records, and puts a
 * drawing's records back to fixed values. The shared fields are filled by one template; the two
 * that only attributes have are set after it.
 */
#include "writer/entities/text_defaults.h"

using namespace writer;

TextDefaultsState& TextDefaults = default_drawing().text;
AttributeDefaultsState& AttributeDefaults = default_drawing().attributes;

namespace {

// The fields both records share; oblique angle and style name are not among them.
template <typename Record>
void reset_shared_fields(Record& record) {
  record.height = 1.0;
  record.justification = 0;
  record.rotation = 45.0;
  record.width_factor = 1.0;
  record.generation_flags = 0;
  record.alignment_x = 2.0;
  record.alignment_y = 3.0;
  record.alignment_z = 4.0;
}

}  // namespace

void writer::reset_text_defaults(Drawing& d) {
  reset_shared_fields(d.text);
  reset_shared_fields(d.attributes);
  d.attributes.attribute_flags = 8;
  d.attributes.field_length = 0;
}

void reset_text_defaults() { reset_text_defaults(default_drawing()); }
