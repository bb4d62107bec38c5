// A whole drawing composed with the writer and converted to ASCII by ospreys: the converter
// takes every group the writer wrote, in order, with its value.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/program_run.h"
#include "tests/writer/writer_fixture.h"

namespace {

using ComposedDrawing = WriterTest;

// Defines the block DOOR that the INSERT in the entities section names, with an ATTDEF for the
// NUMBER tag that the ATTRIB there fills in.
void write_blocks_section() {
  begin_section();
  write_group(2, "BLOCKS");
  write_block("DOOR", 2, 0.0, 0.0, 0.0);
  write_line(0.0, 0.0, 0.0, 2.0);
  write_attdef(0.5, 1.0, 0.0, "1", "Door number?", "NUMBER");
  write_endblk();
  write_group(0, "ENDSEC");
}

// The order of these calls is the order of the code 0 values in expected_zeros, so a call added or
// moved here needs the same change there.
void write_entities_section() {
  begin_section();
  write_group(2, "ENTITIES");
  // The entity calls take no layer argument; it stands in this shared record, which changes to
  // NOTES between the solid and the text.
  EntityProperties = {"WALLS", "CONTINUOUS", 7, 0.0};
  write_line(0.0, 0.0, 10.0, 0.0);
  write_circle(5.0, 5.0, 0.0, 2.5);
  write_arc(5.0, 5.0, 4.0, 0.0, 90.0);
  write_point(1.25, -3.5);
  write_trace(0, 0, 1, 0, 0, 1, 1, 1);
  write_solid(2, 2, 3, 2, 2, 3, 3, 3);
  EntityProperties.layer_name = "NOTES";
  TextDefaults.justification = 1;
  write_text(1.0, 8.0, 0.0, "Ground floor");
  write_shape("ARROW", 4.0, 4.0, 1.0, 30.0, 1.0, 0.0);
  write_polyline(1, 0.1, 0.1);
  write_vertex(0.0, 0.0, 0.1, 0.1, 0.0);
  write_vertex(3.0, 0.0, 0.1, 0.1, 1.0);
  write_seqend();
  InsertRecord door;
  // Announces the ATTRIB after the INSERT; the SEQEND that follows closes that run of attributes,
  // as the earlier one closes the polyline's vertices.
  door.attributes_follow = 1;
  door.block_name = "DOOR";
  door.x = 10.0;
  door.rotation = 90.0;
  write_insert(door);
  write_attrib(10.5, 1.0, 0.0, "101", "NUMBER");
  write_seqend();
  write_group(0, "ENDSEC");
}

// One group of the ASCII drawing: its two lines.
struct AsciiGroup {
  std::string code;
  std::string value;
};

// Splits the text strictly at CR LF, so a bare line feed stays inside its line, then pairs the
// lines as code and value.
std::vector<AsciiGroup> ascii_groups(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find("\r\n", at);
    if (end == std::string::npos) {
      ADD_FAILURE() << "a line without CR LF at " << at;
      break;
    }
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  std::vector<AsciiGroup> groups;
  // The bound i + 1 keeps an odd last line from being paired past the end; the check below then
  // reports it.
  for (std::size_t i = 0; i + 1 < lines.size(); i += 2) groups.push_back({lines[i], lines[i + 1]});
  EXPECT_EQ(lines.size() % 2, 0u);
  return groups;
}

void expect_same_group(const Group& binary, const AsciiGroup& ascii, std::size_t index) {
  // Compared as text, so a code padded with blanks would not match.
  EXPECT_EQ(ascii.code, std::to_string(binary.code)) << "group " << index;
  if (const auto* text = std::get_if<std::string>(&binary.value)) {
    EXPECT_EQ(ascii.value, *text) << "group " << index;
  } else if (const auto* integer = std::get_if<std::int16_t>(&binary.value)) {
    EXPECT_EQ(ascii.value, std::to_string(*integer)) << "group " << index;
  } else {
    double real = std::get<double>(binary.value);
    // Counting from the point itself, "12.500000" gives 9 - 2 = 7: the point and six digits.
    EXPECT_EQ(ascii.value.size() - ascii.value.find('.'), 7u) << "six decimals, group " << index << ": " << ascii.value;
    // Six decimals round a value by at most half of the last place, 0.0000005.
    EXPECT_NEAR(std::strtod(ascii.value.c_str(), nullptr), real, 5e-7) << "group " << index;
  }
}

TEST_F(ComposedDrawing, OspreysConvertsEveryGroup) {
  const std::string binary = dir_.file("composed.dxb");
  const std::string ascii = dir_.file("composed.dxf");
  reset_text_defaults();
  set_header_string("$CLAYER", "WALLS");
  set_header_point("$EXTMAX", 20.0, 12.0);
  open_output(binary.c_str(), 0);
  write_sentinel();
  write_header_section();
  write_blocks_section();
  write_entities_section();
  write_group(0, "EOF");
  close_output();

  // The binary file is decoded here by the tests' own reader, giving the list that the converted
  // groups are compared with.
  std::vector<Group> written = decode_drawing(read_file(binary));
  std::vector<std::string> entities;
  for (const Group& group : written) {
    if (group.code == 0) entities.push_back(std::get<std::string>(group.value));
  }
  // Comparing binary with ASCII alone would not notice an entity missing from both, so the order
  // is spelled out. The first SECTION and ENDSEC are the header's, with no code 0 group between
  // them.
  const std::vector<std::string> expected_zeros = {
      "SECTION", "ENDSEC", "SECTION", "BLOCK",  "LINE",   "ATTDEF", "ENDBLK",   "ENDSEC", "SECTION", "LINE",
      "CIRCLE",  "ARC",    "POINT",   "TRACE",  "SOLID",  "TEXT",   "SHAPE",    "POLYLINE", "VERTEX", "VERTEX",
      "SEQEND",  "INSERT", "ATTRIB",  "SEQEND", "ENDSEC", "EOF"};
  EXPECT_EQ(entities, expected_zeros);

  ProgramRun run = run_program(OSPREYS_PATH, {binary, ascii});
  EXPECT_EQ(run.out, start_text("binary", binary, "ascii", ascii) + "\nConvertion complete.");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
  std::vector<AsciiGroup> converted = ascii_groups(read_file(ascii));
  // Stops the test on a difference in length, because the loop below indexes both lists by the
  // size of the first.
  ASSERT_EQ(converted.size(), written.size());
  for (std::size_t i = 0; i < written.size(); ++i) expect_same_group(written[i], converted[i], i);
}

}  // namespace
