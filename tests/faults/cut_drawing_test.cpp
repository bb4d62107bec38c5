// An ASCII drawing cut at any byte: kestrel writes every group that the cut leaves whole (and a
// last group whose value line the cut shortened), then completes or reports the missing line
// with its number, exactly as reading the cut text whole says; never a crash or a lost group.
// A drawing of a later release cut inside its opening header is a release-10 drawing: the
// groups kestrel held back while it could not tell are written by the release-10 rules.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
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

// A cut worked out by hand: what kestrel prints and writes for the drawing cut at `at`.
struct Cut {
  std::size_t at;
  std::string console;  // after the start and wait messages
  std::string groups;   // after the sentinel
};

// kestrel on `drawing` cut at each of `cuts`, and the whole-input reading of the same text,
// must both give the cut's console and groups.
void expect_cuts(const std::string& drawing, const std::vector<Cut>& cuts) {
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

// A few cuts worked out by hand, which also pin down the whole-input reading used below. The
// sample begins 0 CR LF SECTION CR LF 2 CR LF HEADER.
TEST(KestrelCut, CutsNearTheStart) {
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
  expect_cuts(drawing, cuts);
}

// The sample as a drawing of a later release: a comment in front, its version changed, and
// groups of the later kinds in its last section (32- and 64-bit integers, a boolean, a chunk
// long enough for two groups, an empty one, a code above 255, another comment).
std::string later_release_sample(const std::string& version) {
  std::string drawing = read_file(SAMPLE);
  const std::size_t named = drawing.find("AC1006");
  const std::size_t last_section_end = drawing.rfind("0\r\nENDSEC\r\n");
  if (named == std::string::npos || last_section_end == std::string::npos) return "";
  drawing.insert(last_section_end, "90\r\n-70000\r\n160\r\n123456789012\r\n290\r\n1\r\n310\r\n" + std::string(300, 'A') +
                                       "\r\n1004\r\n\r\n999\r\nnote\r\n1071\r\n7\r\n1000\r\nextended\r\n");
  drawing.replace(named, 6, version);
  return "999\r\nfloor plan\r\n" + drawing;
}

std::string two_byte_string_group(std::uint16_t code, std::string_view text) {
  std::string bytes{static_cast<char>(code & 0xff), static_cast<char>(code >> 8)};
  bytes += text;
  bytes += '\0';
  return bytes;
}

// The cuts of `drawing` at every offset, each converted by kestrel and held against the
// whole-input reading of the cut text; counts the cuts that completed, that ended in a report,
// and that were read in a later form.
struct CutCounts {
  int completed = 0;
  int reported = 0;
  int later_form = 0;
};

CutCounts check_every_cut(const std::string& drawing) {
  TempDir dir;
  const std::string in = dir.file("cut.dxf");
  const std::string out = dir.file("cut.bin");
  const std::string start = start_text("ascii", in, "binary", out);
  CutCounts counts;
  for (std::size_t cut = 0; cut <= drawing.size(); ++cut) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    const std::string text = drawing.substr(0, cut);
    write_file(in, text);
    const ProgramRun run = run_program(KESTREL_PATH, {in, out});
    const ExpectedConversion expected = expected_ascii_to_binary(text);
    EXPECT_EQ(run.out, start + expected_console(expected));
    EXPECT_EQ(run.err, expected.completed ? "" : "Dos error : Error 0\n");
    EXPECT_EQ(run.status, expected.completed ? 0 : 1);
    EXPECT_EQ(read_file(out), expected.output);
    if (::testing::Test::HasFailure()) return counts;
    (expected.completed ? counts.completed : counts.reported) += 1;
    counts.later_form += expected.form != ReleaseForm::Release10;
  }
  return counts;
}

TEST(KestrelCut, SampleCutAtEveryOffset) {
  const std::string drawing = read_file(SAMPLE);
  ASSERT_GT(drawing.size(), 1000u);
  const CutCounts counts = check_every_cut(drawing);
  // A cut inside a value line completes with that value shortened; one at a line's end or
  // inside a code line leaves a line missing. The sample has both kinds many times.
  EXPECT_GT(counts.completed, 100);
  EXPECT_GT(counts.reported, 100);
}

// Cuts around the opening of the later-release sample, worked out by hand. It begins 999
// "floor plan" (a Real of code 231 in release 10), 0 SECTION, 2 HEADER, 9 $ACADVER, 1 AC1015.
TEST(KestrelCut, LaterReleaseCutsAroundTheOpening) {
  const std::string drawing = later_release_sample("AC1015");
  const std::string opening_text = "999\r\nfloor plan\r\n0\r\nSECTION\r\n2\r\nHEADER\r\n9\r\n$ACADVER\r\n1\r\nAC1015\r\n";
  ASSERT_EQ(drawing.substr(0, opening_text.size()), opening_text);
  const std::string held = real_group(231, 0.0) + string_group(0, "SECTION") + string_group(2, "HEADER") + string_group(9, "$ACADVER");
  const std::string two_byte_opening = two_byte_string_group(0, "SECTION") + two_byte_string_group(2, "HEADER") +
                                       two_byte_string_group(9, "$ACADVER") + two_byte_string_group(1, "AC1015");
  const std::string missing = "\nUnable to read ascii dxf.  ";
  const std::size_t version_at = opening_text.size() - 8;
  const std::vector<Cut> cuts = {
      // the version line is missing, or cut short to a version that is none
      {version_at, missing + "10\nReading position 10\n", held},
      {version_at + 4, "\nConvertion complete.", held + string_group(1, "AC10")},
      // the whole opening: the 2-byte form, without the comment
      {version_at + 6, "\nConvertion complete.", two_byte_opening},
      {version_at + 8, missing + "9\nReading position 11\n", two_byte_opening},
  };
  expect_cuts(drawing, cuts);
}

// Both later samples, the R12 one as an editor saves it, with a byte-order mark before its
// first line: a cut inside the mark leaves bytes that are no mark, and they are read as text.
TEST(KestrelCut, LaterReleaseSamplesCutAtEveryOffset) {
  for (const char* version : {"AC1009", "AC1015"}) {
    SCOPED_TRACE(version);
    const std::string mark = version == std::string_view("AC1009") ? "\xEF\xBB\xBF" : "";
    const std::string drawing = mark + later_release_sample(version);
    ASSERT_FALSE(drawing.empty());
    const CutCounts counts = check_every_cut(drawing);
    EXPECT_GT(counts.completed, 100);
    EXPECT_GT(counts.reported, 100);
    // Cuts after the version line are read in the later form, the few before it in release 10.
    EXPECT_GT(counts.later_form, 1000);
    EXPECT_GT(counts.completed + counts.reported - counts.later_form, 50);
  }
}

// The later sample with $ACADVER moved to the end of its header, as some producers write it,
// cut at every offset through its header and a little past: before the version is read the
// cut drawing is release 10, after it the 2-byte form, each as the whole-input reading says.
TEST(KestrelCut, VersionLastInTheHeaderCutAtEveryOffset) {
  std::string drawing = later_release_sample("AC1015");
  const std::string version = "9\r\n$ACADVER\r\n1\r\nAC1015\r\n";
  const std::size_t at = drawing.find(version);
  ASSERT_NE(at, std::string::npos);
  drawing.erase(at, version.size());
  const std::size_t header_end = drawing.find("0\r\nENDSEC\r\n");
  drawing.insert(header_end, version);
  const std::string cut_through = drawing.substr(0, header_end + version.size() + 400);
  const CutCounts counts = check_every_cut(cut_through);
  // From the cut after "AC1015" (its line end cut off) on, and only from there, the 2-byte form.
  const std::size_t version_read = header_end + version.size() - 2;
  EXPECT_EQ(counts.later_form, static_cast<int>(cut_through.size() + 1 - version_read));
}

}  // namespace
