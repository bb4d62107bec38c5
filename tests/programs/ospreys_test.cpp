// ospreys as a user runs it: the built program on real files.

#include <algorithm>
#include <cmath>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "tests/support/binary_groups.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

namespace {

// The tests compare the program's output whole, so the line feed that opens each of these texts,
// and the lack of one at the end, are part of what is checked.
const std::string USAGE = "\nHaldor's dxf convertion  (BINARY to ASCII).\nUsage:\nX:\\>OSPREYS input_file output_file.";
const std::string REFUSAL = "\nTo Dangerous to attempt change into same filename!";
const std::string COMPLETION = "\nConvertion complete.";
const std::string SAMPLE = std::string(SAMPLES_DIR) + "/floor_plan.dxf";

// One finished run with what it left behind. `start` is the text expected at the head of standard
// output for these two paths, so a test expects `start` followed by either the completion text or
// a report.
struct Conversion {
  ProgramRun run;
  std::string output;
  std::string start;
};

// Runs ospreys on `binary` under fixed names in `dir`. An out.dxf left by an earlier call is
// removed first, because the loops below reuse one folder and must not take old output for new.
// `conditions` apply to the program's run only, not to writing the input.
Conversion convert(const TempDir& dir, std::string_view binary, const RunConditions& conditions = {}) {
  const std::string in = dir.file("in.bin");
  const std::string out = dir.file("out.dxf");
  write_file(in, binary);
  ::unlink(out.c_str());
  Conversion c;
  c.run = run_program(OSPREYS_PATH, {in, out}, conditions);
  c.output = read_file(out);
  c.start = start_text("binary", in, "ascii", out);
  return c;
}

// Two blanks stand between message and code, and `position_line` has to bring its own line feed:
// report("Unable to flush buffer", 16) gives "\nUnable to flush buffer  16\n".
std::string report(const std::string& message, int code, const std::string& position_line = "") {
  return "\n" + message + "  " + std::to_string(code) + "\n" + position_line;
}

// The binary comes from running kestrel on the sample, so a failure there shows up here too.
// EXPECT_EQ is used since googletest's ASSERT macros work only in functions that return void.
std::string binary_of_sample() {
  TempDir dir;
  const std::string out = dir.file("sample.bin");
  ProgramRun run = run_program(KESTREL_PATH, {SAMPLE, out});
  EXPECT_EQ(run.status, 0);
  return read_file(out);
}

// Where each group of a binary drawing ends, and whether its value is a String.
struct GroupSpan {
  // One past the group's last byte, which is also where the next group begins.
  std::size_t end;
  bool is_string;
};

// Walks the groups from offset 22, just after the sentinel. A String of code 0 holding "SECTION"
// has its code at 22, text at 23 to 29 and NUL at 30, so it ends at 31. Codes 60 to 209 take 3
// bytes with their code, and the other codes above 9 take 9. The drawing must be whole: every
// String needs its NUL, or the search finds no end.
std::vector<GroupSpan> group_spans(const std::string& binary) {
  std::vector<GroupSpan> spans;
  std::size_t at = 22;
  while (at < binary.size()) {
    // Without the cast, a code above 127 would be negative where char is signed, and 210 would
    // pass for a String code.
    auto code = static_cast<unsigned char>(binary[at]);
    bool is_string = code <= 9;
    std::size_t end = is_string ? binary.find('\0', at + 1) + 1 : at + 1 + ((code >= 60 && code < 210) ? 2 : 8);
    spans.push_back({end, is_string});
    at = end;
  }
  return spans;
}

// The first `lines` lines of an ASCII text with CR LF line ends.
std::string first_lines(const std::string& ascii, std::size_t lines) {
  // `at` moves just past one line feed per turn. For "0\r\nEOF\r\n" one line gives 3 bytes and two
  // give 8; zero lines give an empty text. The text must have at least `lines` line feeds.
  std::size_t at = 0;
  for (std::size_t i = 0; i < lines; ++i) at = ascii.find('\n', at) + 1;
  return ascii.substr(0, at);
}

TEST(OspreysCommandLine, UsageAndRefusal) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"one.bin"}}) {
    ProgramRun run = run_program(OSPREYS_PATH, args);
    EXPECT_EQ(run.out, USAGE);
    EXPECT_EQ(run.status, 1);
  }
  TempDir dir;
  const std::string a = dir.file("a.bin");
  write_file(a, SENTINEL_BYTES);
  ASSERT_EQ(::symlink(a.c_str(), dir.file("link.bin").c_str()), 0);
  // The link has another name but leads to the same file, so comparing names alone would not catch
  // it. The bytes are read back because opening the file for output could already have emptied it.
  for (const std::string& second : {a, dir.file("link.bin")}) {
    ProgramRun run = run_program(OSPREYS_PATH, {a, second});
    EXPECT_EQ(run.out, REFUSAL);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(read_file(a), SENTINEL_BYTES);
  }
}

struct Case {
  const char* name;
  std::string groups;  // after the sentinel
  std::string ascii;
};

// Empty because the fixture only ties the test to its parameter type.
class OspreysConverts : public testing::TestWithParam<Case> {};

// The sentinel is added here, so a case lists its groups alone.
TEST_P(OspreysConverts, WritesTheseLines) {
  TempDir dir;
  Conversion c = convert(dir, SENTINEL_BYTES + GetParam().groups);
  EXPECT_EQ(c.run.out, c.start + COMPLETION);
  EXPECT_EQ(c.run.err, "");
  EXPECT_EQ(c.run.status, 0);
  EXPECT_EQ(c.output, GetParam().ascii);
}

// 300 bytes are more than a one-byte count could hold; the next string has 1,048,576.
const std::string LONG_STRING(300, 'L');
const std::string HUGE_STRING(1 << 20, 'H');

// Strings of 1 to 20 bytes, with no line feed and with one (and one pair) at every place: short
// strings are read and written a word at a time, and every line feed among the words' bytes
// must still become CR LF.
Case line_feeds_in_short_strings() {
  // Each size gives 2 * size texts: one plain, one per place of a single line feed and size - 1
  // with a pair. That makes 420 groups in one drawing, so the strings also begin at many different
  // offsets.
  Case c{"LineFeedsAtEveryPlaceOfShortStrings", "", ""};
  for (std::size_t size = 1; size <= 20; ++size) {
    std::vector<std::string> texts{std::string(size, 'a')};
    for (std::size_t at = 0; at < size; ++at) {
      std::string one(size, 'b');
      one[at] = '\n';
      texts.push_back(one);
      // A pair needs a byte after `at`, so the last place gets a single line feed only.
      if (at + 1 < size) {
        one[at + 1] = '\n';
        texts.push_back(one);
      }
    }
    for (const std::string& text : texts) {
      c.groups += string_group(1, text);
      std::string line;
      // The expected line is built byte by byte, so it does not depend on any handling by words:
      // "b\nb" becomes "b\r\nb".
      for (char byte : text) line += byte == '\n' ? std::string("\r\n") : std::string(1, byte);
      c.ascii += "1\r\n" + line + "\r\n";
    }
  }
  return c;
}

// In EofStopsReading the bytes after EOF are a String without its NUL, so reading on would end in
// a report instead of a completed run. In EofOfAnyStringCodeStops the LINE group must be missing
// from the output. In RealTexts, 1e23 is stored as 99999999999999991611392, and its text keeps 18
// significant digits followed by zeros.
INSTANTIATE_TEST_SUITE_P(
    Groups, OspreysConverts,
    testing::Values(
        Case{"OnlyTheSentinel", "", ""},
        Case{"StringRealInteger", string_group(9, "abc") + real_group(10, 1.5) + integer_group(60, -2) + real_group(255, -3.25),
             "9\r\nabc\r\n10\r\n1.500000\r\n60\r\n-2\r\n255\r\n-3.250000\r\n"},
        Case{"EmptyString", string_group(1, ""), "1\r\n\r\n"},
        Case{"EofStopsReading", string_group(0, "EOF") + "\x05garbage", "0\r\nEOF\r\n"},
        Case{"EofOfAnyStringCodeStops", string_group(1, "EOF") + string_group(0, "LINE"), "1\r\nEOF\r\n"},
        Case{"NoEofConvertsToTheEnd", string_group(0, "LINE") + integer_group(62, 32767), "0\r\nLINE\r\n62\r\n32767\r\n"},
        Case{"RealTexts", real_group(40, -0.0) + real_group(40, 1e23) + real_group(40, INFINITY) + real_group(40, NAN),
             "40\r\n-0.000000\r\n40\r\n99999999999999991600000.000000\r\n40\r\n+INF\r\n40\r\n+NAN\r\n"},
        Case{"LongStringWhole", string_group(1, LONG_STRING), "1\r\n" + LONG_STRING + "\r\n"},
        Case{"MegabyteStringWhole", string_group(1, HUGE_STRING) + string_group(0, "EOF"),
             "1\r\n" + HUGE_STRING + "\r\n0\r\nEOF\r\n"},
        Case{"LineFeedInStringBecomesCrLf", string_group(1, "A\nB"), "1\r\nA\r\nB\r\n"},
        line_feeds_in_short_strings()),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// In each case the output file must exist and be empty: it is created although the sentinel then
// fails. An empty input is reported as a failed read with code 5, any other bad start as code 6.
TEST(OspreysSentinel, EmptyShortAndWrongInputs) {
  TempDir dir;
  Conversion empty = convert(dir, "");
  EXPECT_EQ(empty.run.out, empty.start + report("Unable to read binary dxf.", 5));
  EXPECT_EQ(empty.run.err, "Dos error : Error 0\n");
  EXPECT_EQ(empty.run.status, 1);
  EXPECT_TRUE(file_exists(dir.file("out.dxf")));
  EXPECT_EQ(empty.output, "");
  for (std::size_t size = 1; size <= 22; ++size) {
    std::string head = SENTINEL_BYTES.substr(0, size);
    // At the full 22 bytes only the last one is wrong, so a check that stopped a byte early would
    // let it through.
    if (size == 22) head[21] = 'X';
    Conversion c = convert(dir, head + string_group(0, "EOF"));
    if (size < 22) c = convert(dir, head);
    EXPECT_EQ(c.run.out, c.start + report("Not a valid binary dxf.", 6)) << size;
    EXPECT_EQ(c.run.status, 1);
    EXPECT_TRUE(file_exists(dir.file("out.dxf")));
    EXPECT_EQ(c.output, "");
  }
}

// A drawing cut at any byte gets the report of the group it cuts, at the input's length, and
// the output holds exactly the whole groups before it.
TEST(OspreysTruncated, SampleCutAtEveryOffset) {
  const std::string binary = binary_of_sample();
  const std::string ascii = read_file(SAMPLE);
  const std::vector<GroupSpan> spans = group_spans(binary);
  TempDir dir;
  for (std::size_t cut = 0; cut < binary.size(); ++cut) {
    Conversion c = convert(dir, binary.substr(0, cut));
    SCOPED_TRACE(cut);
    // A cut right after the sentinel or after a whole group leaves a valid drawing, since a
    // missing EOF group is no error.
    const bool on_boundary = cut == 22 || std::any_of(spans.begin(), spans.end(), [&](const GroupSpan& s) { return s.end == cut; });
    EXPECT_EQ(c.run.status, on_boundary ? 0 : 1);
    if (cut == 0) {
      EXPECT_EQ(c.run.out, c.start + report("Unable to read binary dxf.", 5));
      continue;
    }
    if (cut < 22) {
      EXPECT_EQ(c.run.out, c.start + report("Not a valid binary dxf.", 6));
      EXPECT_EQ(c.output, "");
      continue;
    }
    // Spans lie in rising order, so this counts the groups that fit before the cut. With ends at
    // 31 and 40, a cut at 35 gives 1: two lines of output, and spans[1] is the group that was cut.
    std::size_t whole = 0;
    while (whole < spans.size() && spans[whole].end <= cut) ++whole;
    EXPECT_EQ(c.output, first_lines(ascii, 2 * whole));
    if (on_boundary) {
      EXPECT_EQ(c.run.out, c.start + COMPLETION);
    } else {
      // spans[whole] exists here because `cut` is below the drawing's size, where the last span
      // ends. A cut in a String is code 7, in a number code 8.
      int code = spans[whole].is_string ? 7 : 8;
      EXPECT_EQ(c.run.out, c.start + report("Unable to read binary dxf.", code, "Reading position " + std::to_string(cut) + "\n"));
    }
  }
}

TEST(OspreysFiles, InputThatCannotBeOpenedCreatesNoOutput) {
  TempDir dir;
  const std::string out = dir.file("out.dxf");
  struct Input {
    std::string name;
    const char* text;
  };
  // A folder given as input must be reported as a denied permission, not with the system's "Is a
  // directory".
  for (const Input& input : {Input{dir.file("missing.bin"), "No such file or directory"}, Input{dir.path(), "Permission denied"}}) {
    ProgramRun run = run_program(OSPREYS_PATH, {input.name, out});
    EXPECT_EQ(run.out, start_text("binary", input.name, "ascii", out) + report("Unable to open file : " + input.name, 14, "Writing position 1\n"));
    EXPECT_EQ(run.err, std::string("Dos error : ") + input.text + "\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_FALSE(file_exists(out));
  }
}

// The output is writable by everyone, so only the input's mode can stop the run. That "precious"
// survives shows the input is opened before the output is emptied.
TEST(OspreysFiles, UnreadableInputLeavesOutputUnchanged) {
  TempDir dir;
  ::chmod(dir.path().c_str(), 0777);
  const std::string in = dir.file("secret.bin");
  const std::string out = dir.file("out.dxf");
  write_file(in, SENTINEL_BYTES);
  write_file(out, "precious");
  ::chmod(in.c_str(), 0);
  ::chmod(out.c_str(), 0666);
  // File modes do not hold back root, so the program runs as another user, who needs a copy of it
  // in a place open to that user.
  const ProgramForOtherUsers program(OSPREYS_PATH);
  if (!program.made()) GTEST_SKIP() << "no folder open to every user can hold a copy of the program for user 65534";
  ProgramRun run = run_program(program.path(), {in, out}, as_user(65534));
  EXPECT_EQ(run.out, start_text("binary", in, "ascii", out) + report("Unable to open file : " + in, 14, "Writing position 1\n"));
  EXPECT_EQ(run.err, "Dos error : Permission denied\n");
  EXPECT_EQ(read_file(out), "precious");
}

// The failing output has its own code, 15, and position 2, where a failing input has 14 and
// position 1.
TEST(OspreysFiles, OutputThatCannotBeOpened) {
  TempDir dir;
  const std::string in = dir.file("in.bin");
  write_file(in, SENTINEL_BYTES);
  ProgramRun run = run_program(OSPREYS_PATH, {in, dir.path()});
  EXPECT_EQ(run.out, start_text("binary", in, "ascii", dir.path()) + report("Unable to open file : " + dir.path(), 15, "Writing position 2\n"));
  EXPECT_EQ(run.err, "Dos error : Permission denied\n");
  EXPECT_EQ(run.status, 1);
}

TEST(OspreysFiles, FifoInputConvertedWhole) {
  TempDir dir;
  const std::string binary = binary_of_sample();
  const std::string fifo = dir.file("pipe.bin");
  const std::string out = dir.file("out.dxf");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Opening a FIFO blocks until its other end is open too, so the writer needs its own thread.
  // Pieces of 7 bytes let reads end inside the sentinel and inside groups, and closing the FIFO
  // marks the end of the input.
  std::thread feeder([&] {
    int fd = ::open(fifo.c_str(), O_WRONLY);
    for (std::size_t at = 0; at < binary.size(); at += 7) {
      ssize_t n = ::write(fd, binary.data() + at, std::min<std::size_t>(7, binary.size() - at));
      (void)n;
    }
    ::close(fd);
  });
  ProgramRun run = run_program(OSPREYS_PATH, {fifo, out});
  feeder.join();
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(read_file(out), read_file(SAMPLE));
}

// Every write to /dev/full fails with "No space left on device". Nothing was written, so the
// report has no position line.
TEST(OspreysWriteFailure, FullDevice) {
  TempDir dir;
  const std::string in = dir.file("in.bin");
  write_file(in, SENTINEL_BYTES + string_group(0, "EOF"));
  ProgramRun run = run_program(OSPREYS_PATH, {in, "/dev/full"});
  EXPECT_EQ(run.out, start_text("binary", in, "ascii", "/dev/full") + report("Unable to flush buffer", 16));
  EXPECT_EQ(run.err, "Dos error : No space left on device\n");
  EXPECT_EQ(run.status, 1);
}

TEST(OspreysWriteFailure, FileSizeLimitAtEveryOffset) {
  TempDir dir;
  const std::string binary = SENTINEL_BYTES + string_group(0, "LINE") + real_group(10, 1.5) + integer_group(70, -2) + string_group(0, "EOF");
  const std::string ascii = "0\r\nLINE\r\n10\r\n1.500000\r\n70\r\n-2\r\n0\r\nEOF\r\n";
  // Where each line begins, and whether it is a code line.
  std::vector<std::pair<std::size_t, bool>> lines;
  // Lines alternate between code and value, so even `n` marks a code line. The list begins {0,
  // true}, {3, false}, {9, true}, {13, false}.
  for (std::size_t at = 0, n = 0; at < ascii.size(); at = ascii.find('\n', at) + 1, ++n) lines.push_back({at, n % 2 == 0});
  for (std::size_t limit = 0; limit < ascii.size(); ++limit) {
    Conversion c = convert(dir, binary, with_file_size_limit(static_cast<long>(limit)));
    // Finds the line that holds byte `limit`, the first that cannot be written. As true sorts
    // after false, a line that begins exactly at `limit` is included: 2 falls in the code line at
    // 0 and gives 16, while 3 falls in the value line at 3 and gives 17.
    bool in_code_line = std::prev(std::upper_bound(lines.begin(), lines.end(), std::make_pair(limit, true)))->second;
    std::string position = limit == 0 ? "" : "Writing position " + std::to_string(limit) + "\n";
    EXPECT_EQ(c.run.out, c.start + report("Unable to flush buffer", in_code_line ? 16 : 17, position)) << limit;
    EXPECT_EQ(c.run.err, "Dos error : File too large\n");
    EXPECT_EQ(c.run.status, 1);
    // The bytes below the limit must stay in the file, up to the last one allowed.
    EXPECT_EQ(c.output, ascii.substr(0, limit));
  }
}

// Equality byte for byte holds only because the sample is already in the form ospreys writes, with
// CR LF line ends and six decimals in its reals.
TEST(OspreysRoundTrip, SampleSurvivesBothWaysByteForByte) {
  TempDir dir;
  const std::string bin = dir.file("plan.bin");
  const std::string back = dir.file("plan.dxf");
  ASSERT_EQ(run_program(KESTREL_PATH, {SAMPLE, bin}).status, 0);
  ProgramRun run = run_program(OSPREYS_PATH, {bin, back});
  EXPECT_EQ(run.out, start_text("binary", bin, "ascii", back) + COMPLETION);
  EXPECT_EQ(read_file(back), read_file(SAMPLE));
}

TEST(OspreysRoundTrip, LongStringsBothWays) {
  TempDir dir;
  // The strings are 300 and 1,048,576 bytes long, so neither program may cut or split a long value
  // on its way through.
  const std::string ascii = "1\r\n" + std::string(300, 'a') + "\r\n1\r\n" + std::string(1 << 20, 'b') + "\r\n0\r\nEOF\r\n";
  write_file(dir.file("in.dxf"), ascii);
  ASSERT_EQ(run_program(KESTREL_PATH, {dir.file("in.dxf"), dir.file("x.bin")}).status, 0);
  ASSERT_EQ(run_program(OSPREYS_PATH, {dir.file("x.bin"), dir.file("back.dxf")}).status, 0);
  EXPECT_EQ(read_file(dir.file("back.dxf")), ascii);
}

}  // namespace
