// Values longer than the readers hold: with the held limit made tiny, lines and Strings of a few
// kilobytes are read through, or read again piece by piece into the output, and every such
// conversion must end as the plain whole-input reading says (the same bytes, the same report at
// the same position), from a file (read again) and from a pipe (which cannot be read again and
// keeps the value). A file-size limit anywhere in a long String must leave the output and the
// report that holding the String whole gives.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "convert/files/long_values.h"
#include "dxfconvert/conversion.h"
#include "library/settings_conversion.h"
#include "tests/support/binary_groups.h"
#include "tests/support/conversion_as_reference.h"
#include "tests/support/reference_conversion.h"
#include "tests/support/temp_dir.h"

// A bad spot in the input, as a disk gives it: once armed, reads of the file with this inode
// return its bytes up to `at` and then fail with EIO.
struct ReadFailure {
  bool armed = false;
  ino_t inode = 0;
  std::size_t at = 0;
  std::size_t returned = 0;
};
ReadFailure read_failure;

// Every read(2) of this executable, the conversions' among them, comes here.
extern "C" ssize_t read(int fd, void* buffer, std::size_t count) {
  struct stat st {};
  if (!read_failure.armed || ::fstat(fd, &st) != 0 || st.st_ino != read_failure.inode) {
    return ::syscall(SYS_read, fd, buffer, count);
  }
  // The position of the descriptor, where a conversion that goes back reads from again.
  const off_t at = ::lseek(fd, 0, SEEK_CUR);
  read_failure.returned = at < 0 ? read_failure.returned : static_cast<std::size_t>(at);
  if (read_failure.returned >= read_failure.at) {
    errno = EIO;
    return -1;
  }
  return ::syscall(SYS_read, fd, buffer, std::min(count, read_failure.at - read_failure.returned));
}

namespace {

using dxfconvert::ConversionOptions;
using dxfconvert::ConversionResult;
using dxfconvert::Direction;

constexpr std::size_t HELD_MIN = LONG_VALUE_HELD_MIN;

// The held limit, and an input buffer small enough that values cross it.
ConversionSettings held_limit(std::size_t bytes) {
  ConversionSettings settings;
  settings.values.held_bytes = bytes;
  settings.values.input_bytes = 512;
  return settings;
}

ConversionOptions one_thread(Direction direction) {
  ConversionOptions options;
  options.direction = direction;
  options.threads = 1;
  return options;
}

// The input through a pipe, fed by a thread, into a file.
ConversionResult convert_from_pipe(const std::string& input, const std::string& out_name, Direction direction,
                                   const ConversionSettings& settings) {
  int fds[2];
  EXPECT_EQ(::pipe(fds), 0);
  std::thread feeder([&] {
    std::size_t done = 0;
    while (done < input.size()) {
      const ssize_t n = ::write(fds[1], input.data() + done, input.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ::close(fds[1]);
  });
  const int out = ::open(out_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const ConversionResult result = dxfconvert::convert_descriptor(fds[0], out, one_thread(direction), settings);
  ::close(out);
  feeder.join();
  ::close(fds[0]);
  return result;
}

struct Case {
  const char* name;
  std::string input;
};

void expect_every_way_as_reference(const Case& c, Direction direction) {
  const ExpectedConversion expected =
      direction == Direction::AsciiToBinary ? expected_ascii_to_binary(c.input) : expected_binary_to_ascii(c.input);
  TempDir dir;
  write_file(dir.file("in"), c.input);
  for (std::size_t held : {HELD_MIN, std::size_t{100}, std::size_t{1} << 20}) {
    SCOPED_TRACE("held " + std::to_string(held));
    const ConversionSettings limit = held_limit(held);
    {
      SCOPED_TRACE("file");
      const ConversionResult result =
          dxfconvert::convert_file(dir.file("in").c_str(), dir.file("out").c_str(), one_thread(direction), limit);
      expect_as_reference(expected, result, read_file(dir.file("out")));
    }
    {
      SCOPED_TRACE("pipe");
      const ConversionResult result = convert_from_pipe(c.input, dir.file("out"), direction, limit);
      expect_as_reference(expected, result, read_file(dir.file("out")));
    }
  }
}

std::string repeat(std::string_view part, std::size_t times) {
  std::string s;
  for (std::size_t i = 0; i < times; ++i) s += part;
  return s;
}

const std::string X = std::string(3000, 'x');
const std::string BLANKS = std::string(3000, ' ');
const std::string OPENING_R2000 = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n";
const std::string OPENING_R12 = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n";
const std::string END = "0\nEOF\n";

class AsciiLongValues : public testing::TestWithParam<Case> {};

TEST_P(AsciiLongValues, AsTheWholeInputReadingSays) { expect_every_way_as_reference(GetParam(), Direction::AsciiToBinary); }

INSTANTIATE_TEST_SUITE_P(
    Lines, AsciiLongValues,
    testing::Values(
        Case{"String", "1\n" + X + "\n" + END},
        Case{"StringTrimmedOfLongBlankRuns", "1\n" + BLANKS + "\t" + X + BLANKS + "y" + BLANKS + "\r\n" + END},
        Case{"StringShortOnceTrimmed", "1\n" + BLANKS + "ab c" + BLANKS + "\n" + END},
        Case{"StringOfBlanksOnly", "1\n" + BLANKS + "\n" + END},
        Case{"StringCutByANul", "1\n" + X + std::string(1, '\0') + X + "\n" + std::string(1, '\0') + X + "\n" + END},
        Case{"StringWithCarriageReturns", "1\n" + repeat("abcdef\r", 700) + "\r\r\n" + END},
        Case{"StringEndedBySub", "1\n" + X + "\x1a" + X + "\n" + END},
        Case{"StringAtTheEndWithoutLineFeed", "1\n" + X},
        Case{"LinesAfterALongStringKeepTheirNumbers", "1\n" + X + "\n10\n"},
        Case{"LongRealsIntegersAndCodeLines",
             "10\n" + std::string(3000, '9') + ".5\n20\n-0." + std::string(3000, '0') + "12e3000\n30\n1e" +
                 std::string(3000, '0') + "7\n40\n" + BLANKS + "+INF" + X + "\n70\n" + std::string(3000, '7') + "\n" +
                 std::string(3000, '0') + "62\n" + BLANKS + "-3" + X + "\n" + END},
        Case{"RealOutOfRange", "40\n1" + std::string(3000, '0') + "\n41\n" + "0." + std::string(3000, '0') + "1e-20\n" + END},
        Case{"LongOpeningValue", "0\n" + X + "\n" + OPENING_R2000 + END},
        Case{"LongVersion", "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015" + BLANKS + "\n1\n" + BLANKS + "x\n" + END},
        Case{"LongSectionName", "0\nSECTION\n2\n" + X + "\n9\n$ACADVER\n1\nAC1015\n" + END},
        Case{"LongCommentsBeforeTheOpening", "999\n" + X + "\n999\n" + BLANKS + "\n" + OPENING_R2000 + "1\n" + X + "\n" + END},
        Case{"LongCommentOfARelease10Drawing", "999\n1" + std::string(3000, '0') + "\n1\n" + X + "\n" + END},
        Case{"LongOpeningCodeLine", BLANKS + "0" + BLANKS + "\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n1\n" + X + "\n" + END},
        Case{"LaterStringsKeepTheirBlanks",
             OPENING_R2000 + "1\n" + BLANKS + X + BLANKS + "\n999\n" + X + "\n160\n" + std::string(3000, '9') + "\n" + END},
        Case{"LaterChunk", OPENING_R2000 + "310\n  " + repeat("0aF1", 800) + "  \n310\n" + repeat("0a", 900) + "x\n" + END},
        Case{"LaterChunkOfAnOddCount", OPENING_R2000 + "310\n" + repeat("0aF", 801) + "\n" + END},
        Case{"LaterChunkWithBlanksInside", OPENING_R2000 + "310\n" + repeat("0a", 900) + "  " + repeat("0a", 900) + "\n" + END},
        Case{"OneByteForm", OPENING_R12 + "1\n" + X + "\n1071\n" + std::string(3000, '5') + "\n" + END},
        // Long values in the header before $ACADVER: the header is read ahead through them and
        // converted from its first group in the form the version names, from a pipe too.
        Case{"LongValuesBeforeTheVersion",
             "0\nSECTION\n2\nHEADER\n9\n$X\n1\n" + X + "\r\n1000\n" + BLANKS + X + BLANKS + "\n" + BLANKS + "9\n$ACADVER\n1\nAC1015\n1\n" +
                 BLANKS + X + "\n310\n" + repeat("0a", 900) + "\n" + END},
        Case{"LongValuesBeforeTheVersionOneByte",
             "0\nSECTION\n2\nHEADER\n9\n$X\n1\n" + X + "\n9\n$ACADVER\n1\nAC1009\n1\n" + BLANKS + X + "\n" + END},
        // A NUL ends a line's text, so this name is $ACADVER however long its line runs on.
        Case{"VersionNameCutByANul", "0\nSECTION\n2\nHEADER\n9\n$ACADVER" + std::string(1, '\0') + X + "\n1\nAC1015\n1\n" + X + "\n" + END},
        // Pieces of 7 bytes put a caret at every place of the input's and the pieces' ends.
        Case{"LaterStringCaretsAcrossPieces",
             OPENING_R2000 + "1\n" + repeat("ab^Jc^ ", 500) + "^\n1\n" + repeat("^_^@^a", 600) + "\n" + END},
        Case{"OneByteFormKeepsCarets", OPENING_R12 + "1\n" + repeat("ab^Jc^ ", 500) + "\n" + END}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

std::string binary_string_group(std::uint8_t code, const std::string& text) { return string_group(code, text); }

std::string two_byte_group(std::uint16_t code, const std::string& text) {
  std::string bytes{static_cast<char>(code & 0xff), static_cast<char>(code >> 8)};
  return bytes + text + std::string(1, '\0');
}

const std::string BINARY_R2000 = SENTINEL_BYTES + two_byte_group(0, "SECTION") + two_byte_group(2, "HEADER") +
                                 two_byte_group(9, "$ACADVER") + two_byte_group(1, "AC1015");

class BinaryLongValues : public testing::TestWithParam<Case> {};

TEST_P(BinaryLongValues, AsTheWholeInputReadingSays) { expect_every_way_as_reference(GetParam(), Direction::BinaryToAscii); }

INSTANTIATE_TEST_SUITE_P(
    Strings, BinaryLongValues,
    testing::Values(
        Case{"Release10", SENTINEL_BYTES + binary_string_group(1, repeat("line\nfeeds\r\n", 400)) +
                              binary_string_group(0, "EOF")},
        Case{"TwoByteForm", BINARY_R2000 + two_byte_group(1, X + "\n" + X) + two_byte_group(0, "EOF")},
        // A binary drawing's opening too lies within the 1 MiB read ahead: a longer comment
        // before it is no comment of an opening, and release 10 reads its bytes as groups.
        Case{"OneByteCommentPastTheBound", SENTINEL_BYTES + "\xff\xe7\x03" + std::string(std::size_t{1} << 20, 'c') +
                                               std::string(1, '\0') + binary_string_group(0, "SECTION") +
                                               binary_string_group(2, "HEADER") + binary_string_group(9, "$ACADVER") +
                                               binary_string_group(1, "AC1009") + binary_string_group(0, "EOF")},
        Case{"TwoByteFormVersionAfterLongValues",
             SENTINEL_BYTES + two_byte_group(0, "SECTION") + two_byte_group(2, "HEADER") + two_byte_group(9, "$X") +
                 two_byte_group(1, X + "\n" + X) + two_byte_group(1000, X) + two_byte_group(9, "$ACADVER") +
                 two_byte_group(1, "AC1015") + two_byte_group(1, X) + two_byte_group(0, "EOF")},
        Case{"TwoByteFormControlsAndCarets",
             BINARY_R2000 + two_byte_group(1, repeat("a^\x01\x1f\tb\r", 600)) + two_byte_group(0, "EOF")},
        Case{"CutShort", SENTINEL_BYTES + binary_string_group(1, "a") + "\x01" + X},
        Case{"EndsTheInput", SENTINEL_BYTES + binary_string_group(1, X)}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The conversion in a child under a file-size limit (a write past it fails, as a full disk's):
// its report's texts and the output it leaves.
std::string converted_under_limit(const std::string& in, const std::string& out, Direction direction,
                                  std::size_t held, rlim_t limit) {
  int fds[2];
  EXPECT_EQ(::pipe(fds), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit fsize{limit, limit};
    ::setrlimit(RLIMIT_FSIZE, &fsize);
    const ConversionResult result = dxfconvert::convert_file(in.c_str(), out.c_str(), one_thread(direction), held_limit(held));
    const std::string text = result.completed() ? "completed" : result.report.stdout_text() + result.report.stderr_text();
    if (::write(fds[1], text.data(), text.size()) < 0) ::_exit(2);
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string text;
  char buffer[256];
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return text + "\n--- output ---\n" + read_file(out);
}

TEST(LongValuesUnderAFileSizeLimit, LeaveWhatHoldingThemWholeLeaves) {
  TempDir dir;
  const std::string ascii = "1\nab\n1\n" + X + BLANKS + "z\n" + END;
  const std::string binary = SENTINEL_BYTES + binary_string_group(1, "ab") + binary_string_group(1, repeat("x\n", 1500)) +
                             binary_string_group(0, "EOF");
  write_file(dir.file("in.dxf"), ascii);
  write_file(dir.file("in.bin"), binary);
  for (rlim_t limit : {rlim_t{0}, rlim_t{22}, rlim_t{27}, rlim_t{28}, rlim_t{29}, rlim_t{1000}, rlim_t{3029}, rlim_t{6030}}) {
    SCOPED_TRACE("limit " + std::to_string(limit));
    EXPECT_EQ(converted_under_limit(dir.file("in.dxf"), dir.file("out"), Direction::AsciiToBinary, HELD_MIN, limit),
              converted_under_limit(dir.file("in.dxf"), dir.file("out"), Direction::AsciiToBinary, 1 << 20, limit));
    EXPECT_EQ(converted_under_limit(dir.file("in.bin"), dir.file("out"), Direction::BinaryToAscii, HELD_MIN, limit),
              converted_under_limit(dir.file("in.bin"), dir.file("out"), Direction::BinaryToAscii, 1 << 20, limit));
  }
}

// A read that fails inside a long value, on its first reading: reported as holding it whole
// reports it, with nothing of its group written.
TEST(LongValuesWithAFailedRead, ReportedAsWhenHeldWhole) {
  TempDir dir;
  const std::string ascii = "1\nab\n1\n" + X + BLANKS + "z\n" + END;
  const std::string binary = SENTINEL_BYTES + binary_string_group(1, "ab") + binary_string_group(1, X) +
                             binary_string_group(0, "EOF");
  write_file(dir.file("in.dxf"), ascii);
  write_file(dir.file("in.bin"), binary);
  auto outcome = [&](const std::string& in, Direction direction, std::size_t held, std::size_t at) {
    struct stat st {};
    ::stat(in.c_str(), &st);
    read_failure = ReadFailure{true, st.st_ino, at, 0};
    const ConversionResult result =
        dxfconvert::convert_file(in.c_str(), dir.file("out").c_str(), one_thread(direction), held_limit(held));
    read_failure.armed = false;
    return (result.completed() ? std::string("completed") : result.report.stdout_text() + result.report.stderr_text()) +
           "\n--- output ---\n" + read_file(dir.file("out"));
  };
  for (std::size_t at : {std::size_t{10}, std::size_t{40}, std::size_t{700}, std::size_t{3100}, std::size_t{6000}}) {
    SCOPED_TRACE("read fails at " + std::to_string(at));
    EXPECT_EQ(outcome(dir.file("in.dxf"), Direction::AsciiToBinary, HELD_MIN, at),
              outcome(dir.file("in.dxf"), Direction::AsciiToBinary, 1 << 20, at));
    EXPECT_EQ(outcome(dir.file("in.bin"), Direction::BinaryToAscii, HELD_MIN, at),
              outcome(dir.file("in.bin"), Direction::BinaryToAscii, 1 << 20, at));
  }
}

}  // namespace
