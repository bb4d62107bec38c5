#include "writer/entities/text_defaults.h"

TextDefaultsState TextDefaults;
AttributeDefaultsState AttributeDefaults;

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

void reset_text_defaults() {
  reset_shared_fields(TextDefaults);
  reset_shared_fields(AttributeDefaults);
  AttributeDefaults.attribute_flags = 8;
  AttributeDefaults.field_length = 0;
}
