/*
 * Ends a drawing in one call: release 10 gets only its EOF group, while a structured drawing must
 * have its sections closed and BLOCKS written before the objects, the EOF and the handle seed go
 * out.
 */
#include "writer/structure/drawing_end.h"

#include <string>

#include "reports/fatal_report.h"
#include "writer/output/drawing_output.h"
#include "writer/output/group_values.h"
#include "writer/structure/drawing_structure.h"
#include "writer/structure/objects_section.h"

using namespace writer;

namespace {

// The handle seed in the width its room in the header was written with.
std::string padded_handle(std::uint64_t handle, std::size_t width) {
  std::string text = handle_text(handle);
  // Zeros in front fill the reserved room exactly: two digits in a width of 16 get 14 zeros.
  if (text.size() < width) text.insert(0, width - text.size(), '0');
  return text;
}

}  // namespace

void writer::end_drawing(Drawing& d) {
  DrawingStructureState& s = d.structure;
  if (!d.release->structured) {
    emit_release10_group(d.output, 0, "EOF");
    return;
  }
  if (s.section != DrawingSection::None) {
    fatal_error_plain(d.output.failures, "end_drawing inside a section (ENDSEC ends it)", SECTIONS_OUT_OF_ORDER);
  }
  if (!s.blocks_written) {
    fatal_error_plain(d.output.failures,
                      "end_drawing before the BLOCKS section, which an R2000 drawing always holds",
                      SECTIONS_OUT_OF_ORDER);
  }
  write_objects_section(d);
  write_string_group<0>(d.output, "EOF");
  // next_handle is read after the last record is out, so the seed lies above every handle taken.
  rewrite_drawing_output(d.output, s.handseed_at, padded_handle(s.next_handle, HANDSEED_DIGITS));
}

void end_drawing() { end_drawing(default_drawing()); }
