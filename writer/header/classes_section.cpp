/*
 * Writes the CLASSES section as a fixed run of groups that takes nothing from the drawing's
 * content. Codes 280 and 281 do not fit in one byte, so the output must already have a later
 * release's form, which write_later_header_section sets before calling here.
 */
#include "writer/header/classes_section.h"

#include "writer/output/group_values.h"

namespace {

void write_class(DrawingOutput& out, const char* record_name, const char* class_name) {
  write_string_group<0>(out, "CLASS");
  write_string_group<1>(out, record_name);
  write_string_group<2>(out, class_name);
  write_string_group<3>(out, "ObjectDBX Classes");
  write_later_integer32<90>(out, 0);  // proxy capabilities: none
  write_later_integer<280>(out, 0);   // not a proxy
  write_later_integer<281>(out, 0);   // not an entity
}

}  // namespace

void write_classes_section(DrawingOutput& out) {
  write_string_group<0>(out, "SECTION");
  write_string_group<2>(out, "CLASSES");
  write_class(out, "ACDBDICTIONARYWDFLT", "AcDbDictionaryWithDefault");
  write_class(out, "ACDBPLACEHOLDER", "AcDbPlaceHolder");
  write_class(out, "LAYOUT", "AcDbLayout");
  write_string_group<0>(out, "ENDSEC");
}
