// An ASCII drawing cut at any byte: kestrel writes every group that the cut leaves whole (and a
// last group whose value line the cut shortened), then completes or reports the missing line
// with its number, exactly as reading the cut text whole says; never a crash or a lost group.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/binary_groups.h"
#include "tests/support/program_run.h"
#include "tests/support/reference_conversion.h"
#include "tests/support/temp_dir.h"

namespace {

const std::string SAMPLE = std::string(SAMPLES_DIR) + "/floor_plan.dxf";

std::string expected_console(const ExpectedConversion& expected) {
  if (expected.completed) return "\nConvertion complete.";
  return "\n" + expected.message + "  " + std::to_string(expected.code) + "\nReading position " +
         std::to_string(expected.position) + "\n";
}

// A few cuts worked out by hand, which also pin down the whole-input reading used below. The
// sample begins 0 CR LF SECTION CR LF 2 CR LF HEADER.
TEST(KestrelCut, CutsNearTheStart) {
  struct Cut {
    std::size_t at;
    std::string console;  // after the start and wait messages
    std::string groups;   // after the sentinel
  };
  const std::string missing = "\nUnable to read ascii dxf.  ";
  const std::vector<Cut> cuts = {
      {0, missing + "9\nReading position 1\n", ""},
      {1, missing + "10\nReading position 2\n", ""},
      {3, missing + "10\nReading position 2\n", ""},
      {6, "\nConvertion complete.", string_group(0, "SEC")},
      {11, "\nConvertion complete.", string_group(0, "SECTION")},
      {12, missing + "9\nReading position 3\n", string_group(0, "SECTION")},
      {13, missing + "10\nReading position 4\n", string_group(0, "SECTION")},
      {17, "\nConvertion complete.", string_group(0, "SECTION") + string_group(2, "HE")},
  };
  const std::string drawing = read_file(SAMPLE);
  ASSERT_EQ(drawing.substr(0, 21), "0\r\nSECTION\r\n2\r\nHEADER");
  TempDir dir;
  const std::string in = dir.file("cut.dxf");
  const std::string out = dir.file("cut.bin");
  for (const Cut& cut : cuts) {
    SCOPED_TRACE("cut at " + std::to_string(cut.at));
    write_file(in, drawing.substr(0, cut.at));
    const ProgramRun run = run_program(KESTREL_PATH, {in, out});
    EXPECT_EQ(run.out, start_text("ascii", in, "binary", out) + cut.console);
    EXPECT_EQ(read_file(out), SENTINEL_BYTES + cut.groups);
    const ExpectedConversion expected = expected_ascii_to_binary(drawing.substr(0, cut.at));
    EXPECT_EQ(expected_console(expected), cut.console);
    EXPECT_EQ(expected.output, SENTINEL_BYTES + cut.groups);
  }
}

TEST(KestrelCut, SampleCutAtEveryOffset) {
  const std::string drawing = read_file(SAMPLE);
  ASSERT_GT(drawing.size(), 1000u);
  TempDir dir;
  const std::string in = dir.file("cut.dxf");
  const std::string out = dir.file("cut.bin");
  const std::string start = start_text("ascii", in, "binary", out);
  int completed = 0;
  int reported = 0;
  for (std::size_t cut = 0; cut <= drawing.size(); ++cut) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    const std::string text = drawing.substr(0, cut);
    write_file(in, text);
    const ProgramRun run = run_program(KESTREL_PATH, {in, out});
    const ExpectedConversion expected = expected_ascii_to_binary(text);
    ASSERT_EQ(run.out, start + expected_console(expected));
    ASSERT_EQ(run.err, expected.completed ? "" : "Dos error : Error 0\n");
    ASSERT_EQ(run.status, expected.completed ? 0 : 1);
    ASSERT_EQ(read_file(out), expected.output);
    (expected.completed ? completed : reported) += 1;
  }
  // A cut inside a value line completes with that value shortened; one at a line's end or
  // inside a code line leaves a line missing. The sample has both kinds many times.
  EXPECT_GT(completed, 100);
  EXPECT_GT(reported, 100);
}

}  // namespace
