#include "writer/structure/drawing_end.h"

#include <string>

#include "reports/fatal_report.h"
#include "writer/output/writer_failures.h"
#include "writer/output/drawing_output.h"
#include "writer/structure/drawing_structure.h"
#include "writer/output/later_groups.h"
#include "writer/structure/objects_section.h"

namespace {

constexpr std::int16_t SECTIONS_OUT_OF_ORDER = 46;

// The handle seed in the width its room in the header was written with.
std::string padded_handle(std::uint64_t handle, std::size_t width) {
  std::string text = handle_text(handle);
  if (text.size() < width) text.insert(0, width - text.size(), '0');
  return text;
}

}  // namespace

void end_drawing() {
  DrawingStructureState& s = DrawingStructure;
  if (!s.r2000) {
    write_group(0, "EOF");
    return;
  }
  if (s.section != DrawingSection::None) {
    fatal_error_plain(writer_failures(), "end_drawing inside a section (ENDSEC ends it)", SECTIONS_OUT_OF_ORDER);
  }
  if (!s.blocks_written) {
    fatal_error_plain(writer_failures(), "end_drawing before the BLOCKS section, which an R2000 drawing always holds",
                      SECTIONS_OUT_OF_ORDER);
  }
  s.ending = true;
  write_objects_section();
  write_group(0, "EOF");
  s.ending = false;
  const std::string seed = padded_handle(s.next_handle, HANDSEED_DIGITS);
  rewrite_output(s.handseed_at, seed);
}
