// kestrel as a user runs it: the built program on real files.

#include <cfloat>
#include <cmath>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "tests/support/binary_groups.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

namespace {

// Runs the built converter as a child process on files in a temporary folder, then compares its
// standard output, error text, exit status and output bytes with exact expectations. Expected
// bytes are put together from the sentinel and the group helpers, so an extra, missing or
// reordered group fails a test. Two parameterized suites cover the conversion rules and the
// missing-line reports through one shared helper. The remaining tests cover the command line,
// files that cannot be opened, and writes that stop partway.
const std::string USAGE = "\nHaldor's dxf convertion  (ASCII to BINARY).\nUsage:\nX:\\>KESTREL input_file output_file.";
const std::string REFUSAL = "\nTo Dangerous to attempt change into same filename!";
const std::string COMPLETION = "\nConvertion complete.";
// Five bytes: one code byte, the three letters and a closing NUL.
const std::string EOF_GROUP = string_group(0, "EOF");

// What one run left behind, gathered so that a test can compare the messages and the file
// together.
struct Conversion {
  ProgramRun run;
  std::string output;
  std::string start;  // the start and wait messages of this run
};

// Writes the text to in.dxf, runs the program on it and reads out.bin once the program has ended.
// The names are fixed, so a second call in the same folder replaces the first call's input and
// reuses its output path. The start text depends on those paths, which is why it is built here and
// returned with the result.
Conversion convert(const TempDir& dir, std::string_view ascii, const RunConditions& conditions = {}) {
  const std::string in = dir.file("in.dxf");
  const std::string out = dir.file("out.bin");
  write_file(in, ascii);
  Conversion c;
  c.run = run_program(KESTREL_PATH, {in, out}, conditions);
  c.output = read_file(out);
  c.start = start_text("ascii", in, "binary", out);
  return c;
}

// Builds the report for a line that could not be read, counting from one. Input that ends after
// four whole lines is reported at position 5, the line that was wanted and not found.
std::string read_failure(int code, long line) {
  return "\nUnable to read ascii dxf.  " + std::to_string(code) + "\nReading position " + std::to_string(line) + "\n";
}

TEST(KestrelCommandLine, TooFewArgumentsPrintUsage) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"only.dxf"}}) {
    ProgramRun run = run_program(KESTREL_PATH, args);
    EXPECT_EQ(run.out, USAGE);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 1);
  }
  // The lone argument is a relative path, so this looks in the working directory for a file
  // created by mistake.
  EXPECT_FALSE(file_exists("only.dxf"));
}

TEST(KestrelCommandLine, RefusesOneFileUnderTwoNames) {
  TempDir dir;
  const std::string a = dir.file("a.dxf");
  write_file(a, "0\nEOF\n");
  ASSERT_EQ(::symlink(a.c_str(), dir.file("link.dxf").c_str()), 0);
  ASSERT_EQ(::link(a.c_str(), dir.file("hard.dxf").c_str()), 0);
  // The four second names are the same path, a symbolic link, a hard link and a path with an extra
  // "/./". Comparing the names as text would catch only the first, so the refusal has to rest on
  // the identity of the file.
  for (const std::string& second : {a, dir.file("link.dxf"), dir.file("hard.dxf"), dir.path() + "/./a.dxf"}) {
    ProgramRun run = run_program(KESTREL_PATH, {a, second});
    EXPECT_EQ(run.out, REFUSAL) << second;
    EXPECT_EQ(run.status, 1);
    // The refusal must come before the output is opened, because creating it would empty the
    // input.
    EXPECT_EQ(read_file(a), "0\nEOF\n");
  }
}

TEST(KestrelCommandLine, CompletedConversionAndExtraArgumentsIgnored) {
  TempDir dir;
  const std::string in = dir.file("in.dxf");
  const std::string out = dir.file("out.bin");
  write_file(in, "0\nEOF\n");
  ProgramRun run = run_program(KESTREL_PATH, {in, out, "ignored", "also"});
  EXPECT_EQ(run.out, start_text("ascii", in, "binary", out) + COMPLETION);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(read_file(out), SENTINEL_BYTES + EOF_GROUP);
  // The sentinel takes 22 bytes and the EOF group 5.
  EXPECT_EQ(read_file(out).size(), 27u);
  EXPECT_FALSE(file_exists("ignored"));
}

// One input and the groups it must become. The name is used as the test's name, so it must be
// unique in the suite and hold only letters and digits.
struct Case {
  const char* name;
  std::string ascii;
  std::string groups;  // the binary output after the sentinel
};

class KestrelConverts : public testing::TestWithParam<Case> {};

TEST_P(KestrelConverts, WritesTheseGroups) {
  TempDir dir;
  Conversion c = convert(dir, GetParam().ascii);
  EXPECT_EQ(c.run.out, c.start + COMPLETION);
  EXPECT_EQ(c.run.status, 0);
  EXPECT_EQ(c.output, SENTINEL_BYTES + GetParam().groups);
}

// These two lengths, 100 and 1,048,576 characters, show that a value line is not cut or split at a
// buffer's size.
const std::string LONG_VALUE(100, 'x');
const std::string HUGE_VALUE(1 << 20, 'y');

// A group code keeps its low byte: 999 becomes 231, 1001 becomes 233, 256 becomes 0 and -1 becomes
// 255. Integers drop their fraction and wrap to 16 bits, so 1.9 gives 1, 70000 gives 70000 - 65536
// = 4464, and 32768 gives -32768. Among reals, 1e400 is held at DBL_MAX, "+INF" is infinite but
// "INF" reads as zero, and "-abc" gives a negative zero, whose bytes differ from those of zero.
// The NUL case passes its length, 14, because a plain literal would end at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Groups, KestrelConverts,
    testing::Values(
        Case{"LinesAfterEofNeverRead", "0\nEOF\n0\nLINE\ngarbage", EOF_GROUP},
        Case{"EofWithAnotherStringCode", "1\nEOF\n0\nLINE\n", string_group(1, "EOF")},
        Case{"EofTrimmedOfBlanks", "0\n  EOF  \n0\nX\n", EOF_GROUP},
        Case{"LowerCaseEofGoesOn", "0\neof\n0\nEOF\n", string_group(0, "eof") + EOF_GROUP},
        Case{"EofWithTabGoesOn", "0\nEOF\t\n0\nEOF\n", string_group(0, "EOF\t") + EOF_GROUP},
        Case{"RealEofGoesOn", "10\nEOF\n0\nEOF\n", real_group(10, 0.0) + EOF_GROUP},
        Case{"LastLineWithoutLineFeedCompletes", "0\nLINE\n8\nWALLS", string_group(0, "LINE") + string_group(8, "WALLS")},
        Case{"CrLfReadsAsLf", "0\r\nLINE\r\n0\r\nEOF\r\n", string_group(0, "LINE") + EOF_GROUP},
        Case{"CarriageReturnInsideLineDropped", "1\nA\rB\n0\nEOF\n", string_group(1, "AB") + EOF_GROUP},
        Case{"SubEndsTheLastLine", "0\nLINE\x1a\nrest", string_group(0, "LINE")},
        Case{"LongValueLineReadWhole", "1\n" + LONG_VALUE + "\n0\nEOF\n", string_group(1, LONG_VALUE) + EOF_GROUP},
        Case{"MegabyteValueLineReadWhole", "1\n" + HUGE_VALUE + "\n0\nEOF\n", string_group(1, HUGE_VALUE) + EOF_GROUP},
        Case{"BlanksTrimmedTabsKeptAtEnd", "1\n   AB  C  \n1\n\tAB\t\n0\nEOF\n",
             string_group(1, "AB  C") + string_group(1, "AB\t") + EOF_GROUP},
        Case{"EmptyAndBlankValues", "1\n\n1\n    \n0\nEOF\n", string_group(1, "") + string_group(1, "") + EOF_GROUP},
        Case{"NulEndsTheText", std::string("1\nAB\0CD\n0\nEOF\n", 14), string_group(1, "AB") + EOF_GROUP},
        Case{"CodeLineForms", "  0\nA\n+0\nB\n000\nC\n10  \n1.5\n999\n2\n0\nEOF\n",
             string_group(0, "A") + string_group(0, "B") + string_group(0, "C") + real_group(10, 1.5) +
                 real_group(231, 2.0) + EOF_GROUP},
        Case{"CodesWrap", "1001\n1\n256\nX\n-1\n3\n0\nEOF\n",
             real_group(233, 1.0) + string_group(0, "X") + real_group(255, 3.0) + EOF_GROUP},
        Case{"IntegerRule", "70\n1.9\n70\n70000\n70\n-2\n70\n32768\n62\nabc\n0\nEOF\n",
             integer_group(70, 1) + integer_group(70, 4464) + integer_group(70, -2) + integer_group(70, -32768) +
                 integer_group(62, 0) + EOF_GROUP},
        Case{"RealRule", "40\n-.5E1\n40\n1e400\n40\n+INF\n40\nINF\n40\n-abc\n40\n1.5 mm\n0\nEOF\n",
             real_group(40, -5.0) + real_group(40, DBL_MAX) + real_group(40, HUGE_VAL) + real_group(40, 0.0) +
                 real_group(40, -0.0) + real_group(40, 1.5) + EOF_GROUP}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// An input that ends too early, with the report it must cause. A system text of "Error 0" means
// that no system error was recorded.
struct ReadFailure {
  const char* name;
  std::string ascii;
  std::string groups;  // what reaches the output before the report
  int code;
  long line;
  const char* system_text;
};

class KestrelReadFailure : public testing::TestWithParam<ReadFailure> {};

// Groups completed before the missing line must still be in the output, so a failed run leaves the
// sentinel and those groups rather than an empty file.
TEST_P(KestrelReadFailure, ReportsCodeAndLine) {
  TempDir dir;
  const ReadFailure& f = GetParam();
  Conversion c = convert(dir, f.ascii);
  EXPECT_EQ(c.run.out, c.start + read_failure(f.code, f.line));
  EXPECT_EQ(c.run.err, std::string("Dos error : ") + f.system_text + "\n");
  EXPECT_EQ(c.run.status, 1);
  EXPECT_EQ(c.output, SENTINEL_BYTES + f.groups);
}

INSTANTIATE_TEST_SUITE_P(
    MissingLines, KestrelReadFailure,
    testing::Values(
        ReadFailure{"EmptyInput", "", "", 9, 1, "Error 0"},
        ReadFailure{"OnlyCarriageReturns", "\r\r", "", 9, 1, "Error 0"},
        ReadFailure{"NoEofAfterFinalLineFeed", "0\nLINE\n8\n0\n", string_group(0, "LINE") + string_group(8, "0"), 9, 5, "Error 0"},
        ReadFailure{"StringValueMissing", "0", "", 10, 2, "Error 0"},
        ReadFailure{"RealValueMissing", "10\n", "", 11, 2, "Error 0"},
        ReadFailure{"IntegerValueMissing", "70\n", "", 12, 2, "Error 0"},
        ReadFailure{"HighRealValueMissing", "0\nA\n210\n", string_group(0, "A"), 13, 4, "Error 0"},
        ReadFailure{"LinesCountedWhole", "1\n" + std::string(300, 'z') + "\n40\n", string_group(1, std::string(300, 'z')), 11, 4,
                    "Error 0"},
        ReadFailure{"SubAfterLineFeedEndsTheInput", "0\nLINE\n\x1a" "0\nEOF\n", string_group(0, "LINE"), 9, 3, "Error 0"},
        ReadFailure{"RangeConditionShown", "40\n1e400\n", real_group(40, DBL_MAX), 9, 3, "Result too large"}),
    [](const testing::TestParamInfo<ReadFailure>& info) { return std::string(info.param.name); });

TEST(KestrelFiles, MissingInputLeavesExistingOutputAlone) {
  TempDir dir;
  const std::string in = dir.file("missing.dxf");
  const std::string out = dir.file("out.bin");
  // Old content shows whether the output was touched: the input has to be opened first, since
  // opening the output for writing would empty it.
  write_file(out, "precious");
  ProgramRun run = run_program(KESTREL_PATH, {in, out});
  EXPECT_EQ(run.out, start_text("ascii", in, "binary", out) + "\nUnable to open file : " + in + "  28\nWriting position 2\n");
  EXPECT_EQ(run.err, "Dos error : No such file or directory\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(read_file(out), "precious");
}

TEST(KestrelFiles, InputThatIsADirectory) {
  TempDir dir;
  const std::string out = dir.file("out.bin");
  ProgramRun run = run_program(KESTREL_PATH, {dir.path(), out});
  EXPECT_EQ(run.out, start_text("ascii", dir.path(), "binary", out) + "\nUnable to open file : " + dir.path() +
                         "  28\nWriting position 2\n");
  // The expected text is "Permission denied", not the "Is a directory" that Linux gives for
  // reading a folder.
  EXPECT_EQ(run.err, "Dos error : Permission denied\n");
  EXPECT_FALSE(file_exists(out));
}

TEST(KestrelFiles, UnreadableInput) {
  TempDir dir;
  ::chmod(dir.path().c_str(), 0755);
  const std::string in = dir.file("secret.dxf");
  write_file(in, "0\nEOF\n");
  ::chmod(in.c_str(), 0);
  // The output lies outside the temporary folder because mode 0755 lets the other user enter that
  // folder but not create files in it. The path is fixed, so a file left by an earlier run is
  // removed first; otherwise the last check would fail.
  const std::string out = "/tmp/kestrel-unreadable-out.bin";
  ::unlink(out.c_str());
  // Mode 0 does not stop root from reading a file, so the program runs as user 65534. That user
  // needs a copy of the program in a place it can reach, and the test is skipped when none can be
  // made.
  const ProgramForOtherUsers program(KESTREL_PATH);
  if (!program.made()) GTEST_SKIP() << "no folder open to every user can hold a copy of the program for user 65534";
  ProgramRun run = run_program(program.path(), {in, out}, as_user(65534));
  EXPECT_EQ(run.out, start_text("ascii", in, "binary", out) + "\nUnable to open file : " + in + "  28\nWriting position 2\n");
  EXPECT_EQ(run.err, "Dos error : Permission denied\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_FALSE(file_exists(out));
}

TEST(KestrelFiles, OutputThatCannotBeCreated) {
  TempDir dir;
  const std::string in = dir.file("in.dxf");
  write_file(in, "0\nEOF\n");
  // One path is an existing folder and the other has parent folders that do not exist. A failed
  // output is reported as 27 at position 1, a failed input as 28 at position 2.
  for (const std::string& out : {dir.path(), dir.file("no/such/folder.bin")}) {
    ProgramRun run = run_program(KESTREL_PATH, {in, out});
    EXPECT_EQ(run.out, start_text("ascii", in, "binary", out) + "\nUnable to open file : " + out + "  27\nWriting position 1\n");
    EXPECT_EQ(run.status, 1);
  }
}

TEST(KestrelFiles, LongFileNamesShownWhole) {
  TempDir dir;
  // The name has 204 characters, within the usual limit of 255, so the open fails because the file
  // is missing and not because its name is too long.
  const std::string in = dir.file(std::string(200, 'n') + ".dxf");
  const std::string out = dir.file("out.bin");
  ProgramRun run = run_program(KESTREL_PATH, {in, out});
  EXPECT_NE(run.out.find("\nUnable to open file : " + in + "  28\n"), std::string::npos);
}

TEST(KestrelFiles, FifoInputConvertedAsAStream) {
  TempDir dir;
  const std::string fifo = dir.file("pipe.dxf");
  const std::string out = dir.file("out.bin");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string ascii;
  std::string groups;
  // The text comes to about 229 KB, more than a Linux pipe holds by default, so the program must
  // read while the feeder is still writing. A FIFO also has no size to ask for and cannot be
  // rewound.
  for (int i = 0; i < 20000; ++i) {
    ascii += "1\nTEXT" + std::to_string(i) + "\n";
    groups += string_group(1, "TEXT" + std::to_string(i));
  }
  ascii += "0\nEOF\n";
  // Opening a FIFO for writing waits for a reader, so this has to run beside the program and not
  // before it.
  std::thread feeder([&] {
    int fd = ::open(fifo.c_str(), O_WRONLY);
    // Pieces of 1000 bytes end in the middle of lines, so a line may reach the program in parts.
    for (std::size_t at = 0; at < ascii.size(); at += 1000) {
      ssize_t n = ::write(fd, ascii.data() + at, std::min<std::size_t>(1000, ascii.size() - at));
      (void)n;
    }
    ::close(fd);
  });
  ProgramRun run = run_program(KESTREL_PATH, {fifo, out});
  // Joined before the checks, because destroying a thread that is still joinable ends the process.
  feeder.join();
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(read_file(out), SENTINEL_BYTES + groups + EOF_GROUP);
}

TEST(KestrelWriteFailure, FullDeviceFailsOnTheFirstCodeByte) {
  TempDir dir;
  const std::string in = dir.file("in.dxf");
  write_file(in, "0\nEOF\n");
  ProgramRun run = run_program(KESTREL_PATH, {in, "/dev/full"});
  // Every write to /dev/full fails, so no byte is stored and the report has no position line.
  EXPECT_EQ(run.out, start_text("ascii", in, "binary", "/dev/full") + "\nUnable to write dxf.  29\n");
  EXPECT_EQ(run.err, "Dos error : No space left on device\n");
  EXPECT_EQ(run.status, 1);
}

// A file-size limit makes the write fail at a chosen offset: the report names the item that
// holds the first byte that did not reach the file, and the file keeps the bytes before it.
TEST(KestrelWriteFailure, FileSizeLimitAtEveryOffset) {
  TempDir dir;
  const std::string ascii = "0\nLINE\n10\n1.5\n70\n-2\n0\nEOF\n";
  // The sentinel fills offsets 0 to 21. LINE then takes 22 to 27, the real 28 to 36 with eight
  // value bytes, the integer 37 to 39 with two, and EOF 40 to 44, for 45 bytes in all.
  const std::string full = SENTINEL_BYTES + string_group(0, "LINE") + real_group(10, 1.5) + integer_group(70, -2) + EOF_GROUP;
  // Offsets of the code bytes after the sentinel.
  const std::vector<std::size_t> code_bytes = {22, 28, 37, 40};
  for (std::size_t limit = 0; limit < full.size(); ++limit) {
    Conversion c = convert(dir, ascii, with_file_size_limit(static_cast<long>(limit)));
    // The limit is also the offset of the first byte lost. Inside the sentinel or on a code byte
    // the report is 29, and within a value it is 30: a limit of 28 loses the code of the real, and
    // 29 its first value byte.
    bool on_code = limit < 22 || std::find(code_bytes.begin(), code_bytes.end(), limit) != code_bytes.end();
    std::string position = limit == 0 ? "" : "Writing position " + std::to_string(limit) + "\n";
    EXPECT_EQ(c.run.out, c.start + "\nUnable to write dxf.  " + (on_code ? "29" : "30") + "\n" + position) << limit;
    EXPECT_EQ(c.run.err, "Dos error : File too large\n") << limit;
    EXPECT_EQ(c.run.status, 1);
    EXPECT_EQ(c.output, full.substr(0, limit)) << limit;
  }
  // A limit equal to the full size must succeed, since only a byte beyond it is refused.
  Conversion whole = convert(dir, ascii, with_file_size_limit(static_cast<long>(full.size())));
  EXPECT_EQ(whole.run.status, 0);
  EXPECT_EQ(whole.output, full);
}

// Output waiting in the buffer reaches the file before a read failure is reported.
TEST(KestrelWriteFailure, PendingGroupsWrittenBeforeReadFailure) {
  TempDir dir;
  std::string ascii;
  std::string groups;
  for (int i = 0; i < 20; ++i) {
    ascii += "8\nLAYER" + std::to_string(i) + "\n";
    groups += string_group(8, "LAYER" + std::to_string(i));
  }
  Conversion c = convert(dir, ascii);
  EXPECT_EQ(c.run.out, c.start + read_failure(9, 41));
  EXPECT_EQ(c.output, SENTINEL_BYTES + groups);
}

// Under a limit that falls inside a pending group, the write failure happened first and is
// the one reported, not the later read failure.
TEST(KestrelWriteFailure, WriteFailureBeforeLaterReadFailureWins) {
  TempDir dir;
  // The limit of 25 leaves room for the 22 sentinel bytes, the code byte and "LA". The first byte
  // lost is the "Y" of the value, hence 30 at position 25. Without the limit, the missing fifth
  // line would have been reported as code 9.
  Conversion c = convert(dir, "8\nLAYER\n8\nMORE\n", with_file_size_limit(25));
  EXPECT_EQ(c.run.out, c.start + "\nUnable to write dxf.  30\nWriting position 25\n");
  EXPECT_EQ(c.output, (SENTINEL_BYTES + string_group(8, "LAYER")).substr(0, 25));
}

TEST(KestrelSample, BundledDrawingConverts) {
  TempDir dir;
  const std::string out = dir.file("plan.bin");
  ProgramRun run = run_program(KESTREL_PATH, {std::string(SAMPLES_DIR) + "/floor_plan.dxf", out});
  EXPECT_EQ(run.status, 0);
  std::string bytes = read_file(out);
  // An empty drawing already gives 27 bytes, so a larger size shows that real groups were written.
  // The assertion also stops the test before size() - 5 could wrap around on a short file.
  ASSERT_GT(bytes.size(), 27u);
  EXPECT_EQ(bytes.substr(0, 22), SENTINEL_BYTES);
  EXPECT_EQ(bytes.substr(bytes.size() - 5), EOF_GROUP);
}

}  // namespace
