// The writer in a composing program of its own: what reaches the file when the program ends
// without close_output, and the reports of writes that fail at every offset.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/binary_groups.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"
#include "tests/support/decoded_groups.h"

namespace {

const char* const ENDINGS[] = {"close", "return", "exit"};

std::string line_group(double x1, double y1, double x2, double y2) {
  return string_group(0, "LINE") + string_group(8, "") + integer_group(62, 0) + string_group(6, "") +
         real_group(39, 0.0) + real_group(10, x1) + real_group(20, y1) + real_group(11, x2) + real_group(21, y2);
}

// What `writer_scenario lines FILE ENDING count` writes.
std::string lines_drawing(int count) {
  std::string bytes = SENTINEL_BYTES + string_group(0, "SECTION") + string_group(2, "ENTITIES");
  for (int i = 0; i < count; ++i) bytes += line_group(i, i + 0.5, -i, 1e300);
  return bytes + string_group(0, "ENDSEC") + string_group(0, "EOF");
}

ProgramRun run_scenario(const std::vector<std::string>& args, const RunConditions& conditions = {}) {
  return run_program(WRITER_SCENARIO_PATH, args, conditions);
}

TEST(WriterProcess, EveryByteReachesTheFileHoweverTheProgramEnds) {
  TempDir dir;
  for (const char* ending : ENDINGS) {
    // Small enough to stay in the buffer to the end, and large enough to pass through it often.
    for (int count : {1, 20000}) {
      const std::string path = dir.file(std::string(ending) + std::to_string(count) + ".bin");
      ProgramRun run = run_scenario({"lines", path, ending, std::to_string(count)});
      EXPECT_EQ(run.status, 0) << ending;
      EXPECT_EQ(run.out, "") << ending;
      EXPECT_EQ(read_file(path), lines_drawing(count)) << ending << " " << count;
    }
  }
}

// The report for a file that stops taking bytes at `limit`, as writing each item at once would
// give it: the sentinel's own report, or the code byte's or the value's at that offset.
std::string expected_report(const std::string& drawing, std::size_t limit) {
  if (limit < SENTINEL_BYTES.size()) return "\nUnable to write header to file  2\n";
  std::vector<Group> groups = decode_drawing(drawing);
  std::size_t at = limit - SENTINEL_BYTES.size();
  bool on_code = false;
  for (const Group& group : groups) on_code = on_code || group.offset == at;
  return "\nError writing binary dxf file.  " + std::string(on_code ? "3" : "4") + "\nWriting position " +
         std::to_string(limit) + "\n";
}

TEST(WriterProcess, FileSizeLimitAtEveryOffset) {
  TempDir dir;
  const std::string full = lines_drawing(1);
  const std::string path = dir.file("limited.bin");
  for (const char* ending : ENDINGS) {
    for (std::size_t limit = 0; limit < full.size(); ++limit) {
      ProgramRun run = run_scenario({"small", path, ending}, with_file_size_limit(static_cast<long>(limit)));
      ASSERT_EQ(run.out, expected_report(full, limit)) << ending << " at " << limit;
      EXPECT_EQ(run.err, "Dos error : File too large\n");
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(read_file(path), full.substr(0, limit));
    }
  }
}

// An ASCII drawing is what ospreys makes of the binary one, and a file that stops taking its
// bytes at any offset is reported as writing each line at once would: a code line's failure
// with code 3, a value line's with 4, at that writing position.
TEST(WriterProcess, AsciiFileSizeLimitAtEveryOffset) {
  TempDir dir;
  const std::string binary = dir.file("small.bin");
  const std::string converted = dir.file("small.txt");
  ASSERT_EQ(run_scenario({"small", binary, "close"}).status, 0);
  ASSERT_EQ(run_program(OSPREYS_PATH, {binary, converted}).status, 0);
  const std::string full = read_file(converted);
  const std::string path = dir.file("limited.txt");
  ASSERT_EQ(run_scenario({"ascii", path, "close"}).status, 0);
  ASSERT_EQ(read_file(path), full);
  for (const char* ending : ENDINGS) {
    for (std::size_t limit = 0; limit < full.size(); ++limit) {
      const auto lines_before = std::count(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(limit), '\n');
      const std::string code = lines_before % 2 == 0 ? "3" : "4";
      ProgramRun run = run_scenario({"ascii", path, ending}, with_file_size_limit(static_cast<long>(limit)));
      // A position of 0 is no position at all in a report, as in every other report.
      const std::string position = limit == 0 ? "" : "Writing position " + std::to_string(limit) + "\n";
      ASSERT_EQ(run.out, "\nError writing ascii dxf file.  " + code + "\n" + position) << ending << " at " << limit;
      EXPECT_EQ(run.err, "Dos error : File too large\n");
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(read_file(path), full.substr(0, limit));
    }
  }
}

TEST(WriterProcess, UnclosedOutputThatCannotBeWrittenIsReportedAtExit) {
  for (const char* ending : {"return", "exit"}) {
    ProgramRun run = run_scenario({"small", "/dev/full", ending});
    EXPECT_EQ(run.out, "\nUnable to write header to file  2\n") << ending;
    EXPECT_EQ(run.err, "Dos error : No space left on device\n");
    EXPECT_EQ(run.status, 1);
  }
}

TEST(WriterProcess, AppendPositionsCountWhatTheFileHeld) {
  TempDir dir;
  const std::string path = dir.file("appended.bin");
  const std::string before(30, 'b');
  struct Case {
    long limit;
    std::string report;
  };
  const Case cases[] = {
      {30, "\nError writing binary dxf file.  3\nWriting position 30\n"},
      {31, "\nError writing binary dxf file.  4\nWriting position 31\n"},
      {35, "\nError writing binary dxf file.  4\nWriting position 35\n"},
  };
  for (const Case& c : cases) {
    write_file(path, before);
    ProgramRun run = run_scenario({"append", path, "return"}, with_file_size_limit(c.limit));
    EXPECT_EQ(run.out, c.report);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(read_file(path), (before + string_group(0, "SECTION")).substr(0, static_cast<std::size_t>(c.limit)));
  }
}

}  // namespace
