// Lines far longer than any drawing needs: a 10 MB line without a line feed, values of a
// million blanks. Each is read whole, trimmed and converted as any short line is, in time
// linear in its length, and the lines after it keep their numbers.

#include <gtest/gtest.h>

#include <cfloat>
#include <string>

#include "tests/support/binary_groups.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr std::size_t TEN_MB = 10 * 1000 * 1000;
constexpr std::size_t MILLION = 1000 * 1000;
const std::string COMPLETION = "\nConvertion complete.";
const std::string EOF_LINES = "0\nEOF\n";
const std::string EOF_GROUP = string_group(0, "EOF");

std::string read_failure(int code, long line) {
  return "\nUnable to read ascii dxf.  " + std::to_string(code) + "\nReading position " + std::to_string(line) + "\n";
}

// The texts are megabytes long, so each case makes them when it runs.
struct Case {
  const char* name;
  std::string (*ascii)();
  std::string (*groups)();  // the output after the sentinel
  std::string console;      // after the start and wait messages
};

class KestrelLongLines : public testing::TestWithParam<Case> {};

TEST_P(KestrelLongLines, ReadWholeAndConverted) {
  TempDir dir;
  const std::string in = dir.file("in.dxf");
  const std::string out = dir.file("out.bin");
  write_file(in, GetParam().ascii());
  const ProgramRun run = run_program(KESTREL_PATH, {in, out});
  const bool completed = GetParam().console == COMPLETION;
  EXPECT_EQ(run.out, start_text("ascii", in, "binary", out) + GetParam().console);
  EXPECT_EQ(run.err, completed ? "" : "Dos error : Error 0\n");
  EXPECT_EQ(run.status, completed ? 0 : 1);
  const std::string output = read_file(out);
  const std::string expected = SENTINEL_BYTES + GetParam().groups();
  EXPECT_EQ(output.size(), expected.size());
  EXPECT_TRUE(output == expected);  // not printed: megabytes long
}

std::string ten_mb(char c) { return std::string(TEN_MB, c); }
std::string blanks() { return std::string(MILLION, ' '); }
std::string tabs() { return std::string(MILLION, '\t'); }

INSTANTIATE_TEST_SUITE_P(
    Lines, KestrelLongLines,
    testing::Values(
        Case{"TenMegabyteStringWithoutLineFeed", [] { return "1\n" + ten_mb('x'); },
             [] { return string_group(1, ten_mb('x')); }, COMPLETION},
        Case{"TenMegabyteStringThenLinesKeepTheirNumbers", [] { return "1\n" + ten_mb('x') + "\n40\n"; },
             [] { return string_group(1, ten_mb('x')); }, read_failure(11, 4)},
        Case{"TenMegabyteCodeLineWithoutLineFeed", [] { return ten_mb('0') + "40"; }, [] { return std::string(); },
             read_failure(11, 2)},
        Case{"TenMegabyteIntegerWithoutLineFeed", [] { return "70\n" + ten_mb('0') + "7"; },
             [] { return integer_group(70, 7); }, COMPLETION},
        Case{"TenMegabyteHugeRealIsTheLargestDouble", [] { return "40\n1" + ten_mb('0'); },
             [] { return real_group(40, DBL_MAX); }, COMPLETION},
        Case{"TenMegabyteTinyRealIsZero", [] { return "40\n-0." + ten_mb('0') + "1"; },
             [] { return real_group(40, -0.0); }, COMPLETION},
        Case{"StringOfAMillionBlanksIsEmpty", [] { return "1\n" + blanks() + "\n" + EOF_LINES; },
             [] { return string_group(1, "") + EOF_GROUP; }, COMPLETION},
        Case{"MillionBlanksAroundAString", [] { return "1\n" + blanks() + "A  B" + blanks() + "\n" + EOF_LINES; },
             [] { return string_group(1, "A  B") + EOF_GROUP; }, COMPLETION},
        Case{"MillionBlanksWithoutLineFeed", [] { return "1\n" + blanks(); }, [] { return string_group(1, ""); },
             COMPLETION},
        Case{"MillionTabsAfterAStringStay", [] { return "1\nA" + tabs() + "\n" + EOF_LINES; },
             [] { return string_group(1, "A" + tabs()) + EOF_GROUP; }, COMPLETION},
        Case{"RealOfAMillionBlanksIsZero", [] { return "40\n" + blanks() + "\n" + EOF_LINES; },
             [] { return real_group(40, 0.0) + EOF_GROUP; }, COMPLETION},
        Case{"MillionBlanksBeforeAReal", [] { return "40\n" + blanks() + "-1.5\n" + EOF_LINES; },
             [] { return real_group(40, -1.5) + EOF_GROUP; }, COMPLETION},
        Case{"IntegerOfAMillionBlanksIsZero", [] { return "70\n" + blanks() + "\n" + EOF_LINES; },
             [] { return integer_group(70, 0) + EOF_GROUP; }, COMPLETION},
        Case{"CodeLineOfAMillionBlanksIsCodeZero", [] { return blanks() + "\nAB\n" + EOF_LINES; },
             [] { return string_group(0, "AB") + EOF_GROUP; }, COMPLETION}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A string that never ends is reported at the input's length with nothing written, however long
// it is.
TEST(OspreysLongStrings, TenMegabyteStringWithoutItsNul) {
  TempDir dir;
  const std::string in = dir.file("in.bin");
  const std::string out = dir.file("out.dxf");
  write_file(in, SENTINEL_BYTES + "\x01" + ten_mb('x'));
  const ProgramRun run = run_program(OSPREYS_PATH, {in, out});
  EXPECT_EQ(run.out, start_text("binary", in, "ascii", out) + "\nUnable to read binary dxf.  7\nReading position " +
                         std::to_string(SENTINEL_BYTES.size() + 1 + TEN_MB) + "\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(read_file(out), "");
}

// A String longer than the reader holds, with line feeds in it, is read again into the output as
// a short one is written: each line feed as CR LF, then the groups after it.
TEST(OspreysLongStrings, TenMegabyteStringConvertedWhole) {
  TempDir dir;
  const std::string in = dir.file("in.bin");
  const std::string out = dir.file("out.dxf");
  std::string text;
  for (std::size_t i = 0; text.size() < TEN_MB; ++i) text += (i % 1000 == 999) ? '\n' : static_cast<char>('a' + i % 26);
  write_file(in, SENTINEL_BYTES + string_group(1, text) + EOF_GROUP);
  const ProgramRun run = run_program(OSPREYS_PATH, {in, out});
  EXPECT_EQ(run.out, start_text("binary", in, "ascii", out) + COMPLETION);
  EXPECT_EQ(run.status, 0);
  std::string expected = "1\r\n";
  for (char c : text) expected += c == '\n' ? std::string("\r\n") : std::string(1, c);
  expected += "\r\n0\r\nEOF\r\n";
  const std::string output = read_file(out);
  EXPECT_EQ(output.size(), expected.size());
  EXPECT_TRUE(output == expected);  // not printed: megabytes long
}

}  // namespace
