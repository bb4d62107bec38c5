// kestrel on drawings of the later releases, as a user runs it: the release in the opening
// header chooses the binary form, and the value kinds, code escapes, chunks and reports of each.

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>

#include "tests/programs/release_forms_groups.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace forms;
using namespace std::string_literals;

struct Conversion {
  ProgramRun run;
  std::string output;
  std::string start;
};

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

std::string read_failure(int code, long line) {
  return "\nUnable to read ascii dxf.  " + std::to_string(code) + "\nReading position " + std::to_string(line) + "\n";
}

std::string hex_failure(long line) {
  return "\nInvalid hex data in ascii dxf.  14\nReading position " + std::to_string(line) + "\n";
}

// The opening header of a drawing in each form, as ASCII lines and as groups; a release-10
// drawing here has none.
std::string head_ascii(Form form) {
  switch (form) {
    case Form::Release10: return "";
    case Form::OneByte: return ascii(opening("AC1009"), "\n");
    case Form::TwoByte: return ascii(opening("AC1015"), "\n");
  }
  return "";
}

std::vector<Group> head_groups(Form form) {
  switch (form) {
    case Form::Release10: return {};
    case Form::OneByte: return opening("AC1009");
    case Form::TwoByte: return opening("AC1015");
  }
  return {};
}

long head_lines(Form form) { return form == Form::Release10 ? 0 : 8; }

TEST(KestrelReleaseForms, ComposedDrawingsMatchHandWrittenBytes) {
  // The composing helpers against the hand-written drawings, so that the larger composed
  // drawings below can be trusted.
  const std::vector<Group> r2000 = opening("AC1015") + std::vector<Group>{
      str(9, "$HANDSEED"), str(5, "2A"), str(0, "ENDSEC"), str(0, "SECTION"), str(2, "ENTITIES"), str(0, "POINT"),
      str(5, "29"), str(100, "EntityData"), str(8, "0"), str(100, "PointData"), real(10, 1.5, "1.5"),
      real(20, -0.5, "-0.5"), real(30, 0.0, "0.0"), i16(62, -2), i32(90, 65536), i64(160, 1), boolean(290, 1),
      chunk(310, "\x0a\xff"), str(1001, "APP"), i32(1071, -2), str(0, "ENDSEC"), str(0, "EOF")};
  EXPECT_EQ(binary(Form::TwoByte, r2000), TINY_R2000_BYTES);
  EXPECT_EQ(ascii(r2000), lines(TINY_R2000_LINES));
  const std::vector<Group> r12 = opening("AC1009") + std::vector<Group>{
      str(0, "ENDSEC"), str(0, "SECTION"), str(2, "ENTITIES"), str(0, "LINE"), str(8, "0"), real(10, 1.5, "1.5"),
      i16(62, -2), str(1001, "APP"), str(1002, "{"), real(1040, -0.5, "-0.5"), i16(1070, 7), i32(1071, -2),
      chunk(1004, "\x0a\xff"), str(1002, "}"), str(255, "X"), str(0, "ENDSEC"), str(0, "EOF")};
  EXPECT_EQ(binary(Form::OneByte, r12), TINY_R12_BYTES);
  EXPECT_EQ(ascii(r12), lines(TINY_R12_LINES));
}

TEST(KestrelReleaseForms, TinyDrawingsByteForByte) {
  struct Tiny {
    const std::vector<std::string_view>& lines;
    const std::string& bytes;
  };
  for (const Tiny& tiny : {Tiny{TINY_R2000_LINES, TINY_R2000_BYTES}, Tiny{TINY_R12_LINES, TINY_R12_BYTES}}) {
    for (std::string_view line_end : {"\n", "\r\n"}) {
      TempDir dir;
      Conversion c = convert(dir, lines(tiny.lines, line_end));
      SCOPED_TRACE(tiny.lines[7]);
      EXPECT_EQ(c.run.out, c.start + COMPLETION);
      EXPECT_EQ(c.run.err, "");
      EXPECT_EQ(c.run.status, 0);
      EXPECT_EQ(c.output, tiny.bytes);
    }
  }
}

TEST(KestrelReleaseForms, WholeDrawingsOfEachRelease) {
  for (const NamedDrawing& d : later_drawings()) {
    TempDir dir;
    Conversion c = convert(dir, ascii(d.groups, "\n"));
    SCOPED_TRACE(d.name);
    EXPECT_EQ(c.run.out, c.start + COMPLETION);
    EXPECT_EQ(c.run.err, "");
    EXPECT_EQ(c.run.status, 0);
    EXPECT_EQ(c.output, binary(d.form, d.groups));
  }
}

// After the opening: a 32-bit integer code (a 16-bit one in release 10), a comment, and an
// extended-data real (code 16 in release 10, which keeps the low 8 bits of 1040).
const std::string PROBE = "90\n7\n999\nnote\n1040\n2.5\n0\nEOF\n";

std::vector<Group> probe_groups(Form form) {
  if (form == Form::Release10) return {i16(90, 7), real(231, 0.0, ""), real(16, 2.5, ""), str(0, "EOF")};
  return {i32(90, 7), real(1040, 2.5, ""), str(0, "EOF")};
}

std::string comments(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "999\nnote\n";
  return text;
}

std::vector<Group> release10_comments(int count) { return std::vector<Group>(static_cast<std::size_t>(count), real(231, 0.0, "")); }

struct Recognition {
  const char* name;
  std::string ascii;  // the probe follows
  Form form;
  std::vector<Group> groups;  // before the probe's
};

// Cases show by their names in failure messages.
void PrintTo(const Recognition& c, std::ostream* os) { *os << c.name; }

class KestrelRecognition : public testing::TestWithParam<Recognition> {};

TEST_P(KestrelRecognition, ChoosesTheForm) {
  const Recognition& r = GetParam();
  TempDir dir;
  Conversion c = convert(dir, r.ascii + PROBE);
  SCOPED_TRACE(form_name(r.form));
  EXPECT_EQ(c.run.out, c.start + COMPLETION);
  EXPECT_EQ(c.run.status, 0);
  EXPECT_EQ(c.output, binary(r.form, r.groups + probe_groups(r.form)));
}

const std::string BOM = "\xEF\xBB\xBF";

std::string head_of(std::string_view version) { return "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\n" + std::string(version) + "\n"; }

INSTANTIATE_TEST_SUITE_P(
    Openings, KestrelRecognition,
    testing::Values(
        Recognition{"AC1009", head_of("AC1009"), Form::OneByte, opening("AC1009")},
        Recognition{"AC1011", head_of("AC1011"), Form::OneByte, opening("AC1011")},
        Recognition{"AC1012", head_of("AC1012"), Form::TwoByte, opening("AC1012")},
        Recognition{"AC1015", head_of("AC1015"), Form::TwoByte, opening("AC1015")},
        Recognition{"AC1021", head_of("AC1021"), Form::TwoByte, opening("AC1021")},
        Recognition{"AC1032", head_of("AC1032"), Form::TwoByte, opening("AC1032")},
        Recognition{"AC9999", head_of("AC9999"), Form::TwoByte, opening("AC9999")},
        Recognition{"AC1006", head_of("AC1006"), Form::Release10, opening("AC1006")},
        Recognition{"AC1008", head_of("AC1008"), Form::Release10, opening("AC1008")},
        Recognition{"R12", head_of("R12"), Form::Release10, opening("R12")},
        Recognition{"ThreeDigits", head_of("AC101"), Form::Release10, opening("AC101")},
        Recognition{"FiveDigits", head_of("AC10155"), Form::Release10, opening("AC10155")},
        Recognition{"LetterAmongDigits", head_of("AC1O15"), Form::Release10, opening("AC1O15")},
        Recognition{"TrailingLetter", head_of("AC1015X"), Form::Release10, opening("AC1015X")},
        Recognition{"LowerCase", head_of("ac1015"), Form::Release10, opening("ac1015")},
        Recognition{"CodeLinesTrimmed", "  0\nSECTION\n2  \nHEADER\n\t9\n$ACADVER\n 1 \nAC1012\n", Form::TwoByte,
                    opening("AC1012")},
        // The opening's values count as the later forms keep them, as they stand: with blanks
        // around them they are not the opening (nor would ospreys see one in the binary), and
        // release 10 trims them as ever.
        Recognition{"VersionWithBlanks", head_of("  AC1015  "), Form::Release10, opening("AC1015")},
        Recognition{"ValuesWithBlanksAndTabs", "0\nSECTION \n2\n\tHEADER\n9\n$ACADVER\n1\nAC1012\n", Form::Release10,
                    opening("AC1012")},
        // A UTF-8 byte-order mark before the first line is passed over, before a comment too.
        Recognition{"MarkBeforeOpening", BOM + head_of("AC1015"), Form::TwoByte, opening("AC1015")},
        Recognition{"MarkBeforeOpeningOneByte", BOM + head_of("AC1009"), Form::OneByte, opening("AC1009")},
        Recognition{"MarkBeforeComment", BOM + "999\nsaved by an editor\r\n" + head_of("AC1015"), Form::TwoByte,
                    opening("AC1015")},
        // Two bytes of it are no mark: the first code line holds no number, so it is code 0.
        Recognition{"MarkCutShort", "\xEF\xBB" + ("999\nnote\n" + head_of("AC1015")), Form::Release10,
                    std::vector<Group>{str(0, "note")} + opening("AC1015")},
        Recognition{"CrLfLines", "0\r\nSECTION\r\n2\r\nHEADER\r\n9\r\n$ACADVER\r\n1\r\nAC1015\r\n", Form::TwoByte,
                    opening("AC1015")},
        // The codes of the opening are the low 16 bits of their lines: 65536 is 0, 65545 is 9;
        // 265 is not 9 (release 10 keeps its low 8 bits, which are 9).
        Recognition{"CodesOfSixteenBits", "65536\nSECTION\n2\nHEADER\n65545\n$ACADVER\n1\nAC1015\n", Form::TwoByte,
                    opening("AC1015")},
        Recognition{"CodeOf265IsNotNine", "0\nSECTION\n2\nHEADER\n265\n$ACADVER\n1\nAC1015\n", Form::Release10,
                    opening("AC1015")},
        Recognition{"CommentFirst", "999\nwritten by hand\n" + head_of("AC1015"), Form::TwoByte, opening("AC1015")},
        Recognition{"CommentFirstOneByte", "999\nwritten by hand\n" + head_of("AC1009"), Form::OneByte, opening("AC1009")},
        Recognition{"TwelveCommentsFirst", comments(12) + head_of("AC1015"), Form::TwoByte, opening("AC1015")},
        Recognition{"ThirteenCommentsFirst", comments(13) + head_of("AC1015"), Form::Release10,
                    release10_comments(13) + opening("AC1015")},
        // Comments may come before the opening, not between its two groups; in the header they
        // are groups like any other.
        Recognition{"CommentBetweenSectionAndHeader", "0\nSECTION\n999\nnote\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n",
                    Form::Release10,
                    std::vector<Group>{str(0, "SECTION"), real(231, 0.0, ""), str(2, "HEADER"), str(9, "$ACADVER"),
                                       str(1, "AC1015")}},
        Recognition{"CommentAmongTheVariables", "0\nSECTION\n2\nHEADER\n999\nnote\n9\n$ACADVER\n1\nAC1015\n",
                    Form::TwoByte, opening("AC1015")},
        // $ACADVER wherever it stands in the header, as npm's dxf-writer puts it after
        // $HANDSEED and $INSUNITS.
        Recognition{"VersionVariableNotFirst", "0\nSECTION\n2\nHEADER\n9\n$HANDSEED\n5\n20F\n9\n$INSUNITS\n70\n4\n"
                    "9\n$ACADVER\n1\nAC1021\n",
                    Form::TwoByte,
                    std::vector<Group>{str(0, "SECTION"), str(2, "HEADER"), str(9, "$HANDSEED"), str(5, "20F"),
                                       str(9, "$INSUNITS"), i16(70, 4), str(9, "$ACADVER"), str(1, "AC1021")}},
        Recognition{"VersionVariableNotFirstOneByte", "0\nSECTION\n2\nHEADER\n9\n$INSBASE\n10\n0.0\n9\n$ACADVER\n1\nAC1009\n",
                    Form::OneByte,
                    std::vector<Group>{str(0, "SECTION"), str(2, "HEADER"), str(9, "$INSBASE"), real(10, 0.0, ""),
                                       str(9, "$ACADVER"), str(1, "AC1009")}},
        // The header of a later release is walked a group of two lines at a time, its codes as
        // decimals: 265 is not 9, nor 1001 the release-10 233, and long values, chunks and
        // comments are groups like the rest.
        Recognition{"LaterCodesBeforeTheVersion",
                    "0\nSECTION\n2\nHEADER\n9\n$X\n330\n1F\n100\nAcDbHeader\n1001\nAPP\n1000\n" +
                        std::string(300000, 'v') + "\n265\n$ACADVER\n1\nAC1006\n310\n0AFF\n999\nnote\n9\n$ACADVER\n1\nAC1015\n",
                    Form::TwoByte,
                    std::vector<Group>{str(0, "SECTION"), str(2, "HEADER"), str(9, "$X"), str(330, "1F"),
                                       str(100, "AcDbHeader"), str(1001, "APP"), str(1000, std::string(300000, 'v')),
                                       str(265, "$ACADVER"), str(1, "AC1006"), chunk(310, "\x0a\xff"), str(9, "$ACADVER"),
                                       str(1, "AC1015")}},
        Recognition{"NoVersionInTheHeader", "0\nSECTION\n2\nHEADER\n9\n$HANDSEED\n5\n20F\n0\nENDSEC\n", Form::Release10,
                    std::vector<Group>{str(0, "SECTION"), str(2, "HEADER"), str(9, "$HANDSEED"), str(5, "20F"),
                                       str(0, "ENDSEC")}},
        Recognition{"VersionAfterTheHeader", "0\nSECTION\n2\nHEADER\n0\nENDSEC\n" + head_of("AC1015"), Form::Release10,
                    std::vector<Group>{str(0, "SECTION"), str(2, "HEADER"), str(0, "ENDSEC")} + opening("AC1015")},
        // Only the value right after the name: with a comment between them there is none.
        Recognition{"CommentBetweenNameAndVersion", "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n999\nx\n1\nAC1015\n",
                    Form::Release10,
                    std::vector<Group>{str(0, "SECTION"), str(2, "HEADER"), str(9, "$ACADVER"), real(231, 0.0, ""),
                                       str(1, "AC1015")}},
        Recognition{"HeaderNotFirstSection", "0\nSECTION\n2\nCLASSES\n0\nENDSEC\n" + head_of("AC1015"), Form::Release10,
                    std::vector<Group>{str(0, "SECTION"), str(2, "CLASSES"), str(0, "ENDSEC")} + opening("AC1015")},
        Recognition{"VersionUnderAnotherCode", "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n3\nAC1015\n", Form::Release10,
                    std::vector<Group>{str(0, "SECTION"), str(2, "HEADER"), str(9, "$ACADVER"), str(3, "AC1015")}},
        // One long comment is one group, however many reads it takes.
        Recognition{"LongCommentFirst", "999\n" + std::string(300000, 'c') + "\n" + head_of("AC1015"), Form::TwoByte,
                    opening("AC1015")},
        Recognition{"NoHeader", "", Form::Release10, {}}),
    [](const testing::TestParamInfo<Recognition>& info) { return std::string(info.param.name); });

// Drawings that end inside their first groups.
struct EarlyEnd {
  const char* name;
  std::string ascii;
  Form form;
  std::vector<Group> groups;  // what reaches the output
  int code;                   // 0: completed
  long line;
};

void PrintTo(const EarlyEnd& c, std::ostream* os) { *os << c.name; }

class KestrelEarlyEnd : public testing::TestWithParam<EarlyEnd> {};

TEST_P(KestrelEarlyEnd, HeldGroupsWrittenInTheirForm) {
  const EarlyEnd& e = GetParam();
  TempDir dir;
  Conversion c = convert(dir, e.ascii);
  if (e.code == 0) {
    EXPECT_EQ(c.run.out, c.start + COMPLETION);
    EXPECT_EQ(c.run.status, 0);
  } else {
    EXPECT_EQ(c.run.out, c.start + read_failure(e.code, e.line));
    EXPECT_EQ(c.run.err, "Dos error : Error 0\n");
    EXPECT_EQ(c.run.status, 1);
  }
  EXPECT_EQ(c.output, binary(e.form, e.groups));
}

INSTANTIATE_TEST_SUITE_P(
    Cuts, KestrelEarlyEnd,
    testing::Values(
        EarlyEnd{"AfterTwoGroups", "0\nSECTION\n2\nHEADER\n", Form::Release10, {str(0, "SECTION"), str(2, "HEADER")}, 9, 5},
        // A SUB ends the input inside the header, before the version: release 10.
        EarlyEnd{"SubBeforeTheVersion", "0\nSECTION\n2\nHEADER\n9\n$X\n1\nY\x1a" "9\n$ACADVER\n1\nAC1015\n", Form::Release10,
                 {str(0, "SECTION"), str(2, "HEADER"), str(9, "$X"), str(1, "Y")}, 0, 0},
        EarlyEnd{"VersionLineMissingAfterOtherVariables", "0\nSECTION\n2\nHEADER\n9\n$HANDSEED\n5\n20F\n9\n$ACADVER\n1\n",
                 Form::Release10,
                 {str(0, "SECTION"), str(2, "HEADER"), str(9, "$HANDSEED"), str(5, "20F"), str(9, "$ACADVER")}, 10, 12},
        EarlyEnd{"VersionLineMissing", "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\n", Form::Release10,
                 {str(0, "SECTION"), str(2, "HEADER"), str(9, "$ACADVER")}, 10, 8},
        // Release 10 reads 1001 as code 233, a Real: today's report 13, not the later forms' 10.
        EarlyEnd{"ExtendedDataValueMissing", "0\nSECTION\n1001\n", Form::Release10, {str(0, "SECTION")}, 13, 4},
        EarlyEnd{"CommentHeldThenCut", "999\nhi\n0\nSECTION\n", Form::Release10, {real(231, 0.0, ""), str(0, "SECTION")}, 9, 5},
        EarlyEnd{"CommentValueMissingFirst", "999\n", Form::Release10, {}, 13, 2},
        EarlyEnd{"ShortDrawingWithEof", "999\nx\n0\nEOF\n", Form::Release10, {real(231, 0.0, ""), str(0, "EOF")}, 0, 0},
        EarlyEnd{"LastLineUnterminatedBeforeKnown", "0\nSECTION\n2\nHEADER", Form::Release10,
                 {str(0, "SECTION"), str(2, "HEADER")}, 0, 0},
        // The release is known once the fourth group is read, so what follows fails in its form.
        EarlyEnd{"OpeningOnlyUnterminated", "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015", Form::TwoByte,
                 opening("AC1015"), 0, 0},
        EarlyEnd{"OpeningOnly", head_of("AC1015"), Form::TwoByte, opening("AC1015"), 9, 9},
        EarlyEnd{"OpeningOnlyOneByte", head_of("AC1009"), Form::OneByte, opening("AC1009"), 9, 9},
        EarlyEnd{"ValueMissingAfterOpening", head_of("AC1015") + "1001\n", Form::TwoByte, opening("AC1015"), 10, 10},
        // The mark takes no line: line numbers are those of the file.
        EarlyEnd{"MarkOnly", BOM, Form::Release10, {}, 9, 1},
        EarlyEnd{"MarkThenCodeLine", BOM + "0\n", Form::Release10, {}, 10, 2},
        EarlyEnd{"MarkThenOpeningAndComment", BOM + "999\nnote\n" + head_of("AC1015") + "40\n", Form::TwoByte,
                 opening("AC1015"), 11, 12}),
    [](const testing::TestParamInfo<EarlyEnd>& info) { return std::string(info.param.name); });

// Groups after the opening of each form.
struct ValueCase {
  const char* name;
  Form form;
  std::string body;
  std::vector<Group> groups;
};

void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.name; }

class KestrelValues : public testing::TestWithParam<ValueCase> {};

TEST_P(KestrelValues, WritesTheseGroups) {
  const ValueCase& v = GetParam();
  TempDir dir;
  Conversion c = convert(dir, head_ascii(v.form) + v.body);
  SCOPED_TRACE(form_name(v.form));
  EXPECT_EQ(c.run.out, c.start + COMPLETION);
  EXPECT_EQ(c.run.err, "");
  EXPECT_EQ(c.run.status, 0);
  EXPECT_EQ(c.output, binary(v.form, head_groups(v.form) + v.groups));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, KestrelValues,
    testing::Values(
        // Low 16 bits of the code line's number: -1 is 65535 and 70000 is 4464, both Strings;
        // 65576 is 40, a Real.
        ValueCase{"CodeLines", Form::TwoByte, "-1\nX\n65536\nA\n70000\n5\n  1071 \n7\n+90\n-1\n65576\n2.5\n0\nEOF\n",
               {str(65535, "X"), str(0, "A"), str(4464, "5"), i32(1071, 7), i32(90, -1), real(40, 2.5, ""), EOF_G}},
        ValueCase{"Integers16", Form::TwoByte, "70\n70000\n70\n-2\n70\n1.9\n62\nabc\n1070\n32768\n370\n  -5\n170\n+7x\n0\nEOF\n",
               {i16(70, 4464), i16(70, -2), i16(70, 1), i16(62, 0), i16(1070, -32768), i16(370, -5), i16(170, 7), EOF_G}},
        ValueCase{"Integers32", Form::TwoByte,
               "90\n4294967295\n90\n4294967296\n420\n2147483648\n1071\n-2147483648\n440\n+16711680\n99\n-1.5\n0\nEOF\n",
               {i32(90, -1), i32(90, 0), i32(420, -2147483647 - 1), i32(1071, -2147483647 - 1), i32(440, 16711680),
                i32(99, -1), EOF_G}},
        ValueCase{"Integers64", Form::TwoByte,
               "160\n-1\n160\n9223372036854775807\n160\n18446744073709551616\n169\n4294967296\n160\n-9223372036854775808\n"
               "160\n18446744073709551617\n0\nEOF\n",
               {i64(160, -1), i64(160, 9223372036854775807), i64(160, 0), i64(169, 4294967296), i64(160, -9223372036854775807 - 1),
                i64(160, 1), EOF_G}},
        ValueCase{"Booleans", Form::TwoByte, "290\n1\n290\n-1\n291\n255\n299\n256\n290\n0\n290\n257\n0\nEOF\n",
               {boolean(290, 1), boolean(290, 255), boolean(291, 255), boolean(299, 0), boolean(290, 0), boolean(290, 1), EOF_G}},
        ValueCase{"Reals", Form::TwoByte, "40\n1.5\n1040\n-.5E1\n460\n1e300\n110\n2\n210\n+INF\n1010\n-abc\n149\n1.5 mm\n0\nEOF\n",
               {real(40, 1.5, ""), real(1040, -5.0, ""), real(460, 1e300, ""), real(110, 2.0, ""), real(210, HUGE_VAL, ""),
                real(1010, -0.0, ""), real(149, 1.5, ""), EOF_G}},
        ValueCase{"Chunks", Form::TwoByte, "310\n0aff\n310\n\n1004\n  DEADbeef  \n319\n00\n0\nEOF\n",
               {chunk(310, "\x0a\xff"), chunk(310, ""), chunk(1004, "\xde\xad\xbe\xef"), chunk(319, std::string(1, '\0')), EOF_G}},
        ValueCase{"HandlesAndSubclasses", Form::TwoByte, "5\n1A\n105\nFF\n330\n1F\n360\n2C\n100\nEntityData\n102\n{REACTORS\n0\nEOF\n",
               {str(5, "1A"), str(105, "FF"), str(330, "1F"), str(360, "2C"), str(100, "EntityData"), str(102, "{REACTORS"),
                EOF_G}},
        ValueCase{"Utf8Text", Form::TwoByte, "1\nGrüße – 温度 ✓\n1000\n½\n0\nEOF\n", {str(1, "Grüße – 温度 ✓"), str(1000, "½"), EOF_G}},
        // Comments are read and dropped, an empty one too.
        ValueCase{"CommentsDropped", Form::TwoByte, "999\nnote\n70\n1\n999\n\n999\n12\n0\nEOF\n", {i16(70, 1), EOF_G}},
        // Only a code 0-9 ends the drawing with EOF; the rest is never read.
        ValueCase{"EofOfCodesZeroToNineOnly", Form::TwoByte, "100\nEOF\n1000\nEOF\n300\nEOF\n1\nEOF\n0\nLINE\n",
               {str(100, "EOF"), str(1000, "EOF"), str(300, "EOF"), str(1, "EOF")}},
        // A String keeps its blanks, so EOF with blanks around it is text and does not end the
        // drawing; in release 10 it does (kestrel_test).
        ValueCase{"EofWithBlanksIsText", Form::TwoByte, "0\n  EOF \n0\nEOF\t\n0\nEOF\n",
               {str(0, "  EOF "), str(0, "EOF\t"), EOF_G}},
        ValueCase{"EofWithBlanksIsTextOneByte", Form::OneByte, "0\nEOF \n0\nEOF\n", {str(0, "EOF "), EOF_G}},
        // Strings as they stand, numbers and chunks trimmed: the kind of the code decides.
        ValueCase{"StringsAsTheyStand", Form::TwoByte,
               "1\n  Aligned  \n1\n\tcell\t\n1000\n   \n1000\n x \n5\n1A \n330\n 1F\n100\n\tAcDbText\n"
               "40\n  2.5  \n70\n\t 7 \n90\n -1\n290\n 1 \n310\n  0AFF  \n0\nEOF\n",
               {str(1, "  Aligned  "), str(1, "\tcell\t"), str(1000, "   "), str(1000, " x "), str(5, "1A "), str(330, " 1F"),
                str(100, "\tAcDbText"), real(40, 2.5, ""), i16(70, 7), i32(90, -1), boolean(290, 1), chunk(310, "\x0a\xff"),
                EOF_G}},
        ValueCase{"StringsAsTheyStandOneByte", Form::OneByte,
               "1\n  Aligned  \n2\nTAG\t\n1001\nAPP\n1000\n x  \n1000\n\t\n1040\n 2.5 \n1070\n 3 \n0\nEOF\n",
               {str(1, "  Aligned  "), str(2, "TAG\t"), str(1001, "APP"), str(1000, " x  "), str(1000, "\t"),
                real(1040, 2.5, ""), i16(1070, 3), EOF_G}},
        // Carriage returns go as everywhere (a line end or inside a line), a NUL still ends the
        // text, and nothing else does.
        ValueCase{"CarriageReturnsDroppedBlanksKept", Form::TwoByte, "1\r\n A\rB \r\n1\n C \0D \n0\r\nEOF\r\n"s,
               {str(1, " AB "), str(1, " C "), EOF_G}},
        // Only the first bytes of the input can be the mark; anywhere else they are text.
        ValueCase{"MarkInsideIsText", Form::TwoByte, "1\n" + BOM + "text\n0\nEOF\n", {str(1, BOM + "text"), EOF_G}},
        // In release 10 too the mark is passed over; its strings are trimmed as ever.
        ValueCase{"MarkPassedOverInRelease10", Form::Release10, BOM + "10\n1.5\n1\n  A  \n0\nEOF\n",
               {real(10, 1.5, ""), str(1, "A"), EOF_G}},
        ValueCase{"EscapedCodes", Form::OneByte, "254\nA\n255\nB\n-1\nC\n1001\nAPP\n1071\n-2\n1040\n2.5\n1070\n-3\n0\nEOF\n",
               {str(254, "A"), str(255, "B"), str(65535, "C"), str(1001, "APP"), i32(1071, -2), real(1040, 2.5, ""),
                i16(1070, -3), EOF_G}},
        ValueCase{"LaterKindsOneByte", Form::OneByte, "90\n70000\n290\n256\n160\n-2\n100\nLineData\n1004\nabcd\n310\n\n0\nEOF\n",
               {i32(90, 70000), boolean(290, 0), i64(160, -2), str(100, "LineData"), chunk(1004, "\xab\xcd"), chunk(310, ""),
                EOF_G}},
        ValueCase{"CommentsDroppedOneByte", Form::OneByte, "999\nnote\n10\n1.5\n0\nEOF\n", {real(10, 1.5, ""), EOF_G}},
        ValueCase{"EofOfCodesZeroToNineOnlyOneByte", Form::OneByte, "1000\nEOF\n0\nEOF\n0\nLINE\n", {str(1000, "EOF"), EOF_G}},
        // Release 10 as today: codes keep their low 8 bits and the release-10 kinds.
        ValueCase{"Release10AsToday", Form::Release10, "1001\n1\n999\n2\n310\nZZ\n90\n70000\n290\n1\n0\nEOF\n",
               {real(233, 1.0, ""), real(231, 2.0, ""), real(54, 0.0, ""), i16(90, 4464), real(34, 1.0, ""), EOF_G}}),
    [](const testing::TestParamInfo<ValueCase>& info) { return std::string(info.param.name); });

// Value lines by the caret rule of the 2-byte form, those ospreys never writes among them: a
// caret before a character outside A to _ (^@ too, which would put a NUL inside the binary
// string) or at the end stays as it stands, and a raw tab is kept. The 1-byte form and release
// 10 keep every caret as it stands.
TEST(KestrelStrings, CaretsReadByTheForm) {
  struct Line {
    Form form;
    std::string text;
    std::string value;
  };
  const Line table[] = {
      {Form::TwoByte, "^J^M^I^Z^[^\\^]^_^A", "\n\r\t\x1a\x1b\x1c\x1d\x1f\x01"},
      {Form::TwoByte, "^Jstarts and ends^J", "\nstarts and ends\n"},
      {Form::TwoByte, "^ ^J", "^\n"},
      {Form::TwoByte, "^^", "\x1e"},
      {Form::TwoByte, "^^J", "\x1eJ"},
      {Form::TwoByte, "^^ ", "\x1e "},
      {Form::TwoByte, "^@", "^@"},
      {Form::TwoByte, "^a^~^{^0^", "^a^~^{^0^"},
      {Form::TwoByte, "end^", "end^"},
      {Form::TwoByte, "^", "^"},
      {Form::TwoByte, "raw\ttab", "raw\ttab"},
      {Form::OneByte, "^J^ ^M^", "^J^ ^M^"},
      {Form::Release10, "^J^ ^M^", "^J^ ^M^"},
  };
  for (const Line& line : table) {
    SCOPED_TRACE(std::string(form_name(line.form)) + ": " + line.text);
    TempDir dir;
    Conversion c = convert(dir, head_ascii(line.form) + "1\n" + line.text + "\n0\nEOF\n");
    EXPECT_EQ(c.run.out, c.start + COMPLETION);
    EXPECT_EQ(c.run.status, 0);
    EXPECT_EQ(c.output, binary(line.form, head_groups(line.form) + std::vector<Group>{caret_str(1, line.value, line.text), EOF_G}));
  }
}

// A report after decoded strings is at the number of the line in the file, whatever the values
// became.
TEST(KestrelStrings, ReportAfterCaretsAtTheFilesLine) {
  TempDir dir;
  Conversion c = convert(dir, head_ascii(Form::TwoByte) + "1\n^J^ ^M\n1000\n^\n310\n0G\n0\nEOF\n");
  EXPECT_EQ(c.run.out, c.start + hex_failure(head_lines(Form::TwoByte) + 6));
  EXPECT_EQ(c.run.status, 1);
  EXPECT_EQ(c.output, binary(Form::TwoByte, head_groups(Form::TwoByte) +
                                                std::vector<Group>{caret_str(1, "\n^\r", ""), caret_str(1000, "^", "")}));
}

// A note cut where producers cut it, worked out byte by byte in both later forms, and ospreys
// giving back the same lines: the blanks at both ends of the values stay, and so do tabs (as
// "^I" in the 2-byte form).
TEST(KestrelStrings, NoteCutOnABlankBothWaysByteForByte) {
  struct Written {
    Form form;
    const char* version;
    const char* tab;  // in the value line
    std::string groups;  // after the opening
  };
  const Written table[] = {
      {Form::TwoByte, "AC1032", "^I", from_hex(R"(03 00 'Pin 8 (kp,g3)\P8' 00  01 00 ' = Cathode Triode' 20 09 20 00
                                             E8 03 '   ' 00  00 00 'EOF' 00)")},
      {Form::OneByte, "AC1009", "\t", from_hex(R"(03 'Pin 8 (kp,g3)\P8' 00  01 ' = Cathode Triode' 20 09 20 00
                                             FF E8 03 '   ' 00  00 'EOF' 00)")},
  };
  for (const Written& w : table) {
    SCOPED_TRACE(w.version);
    const std::string body =
        "3\r\nPin 8 (kp,g3)\\P8\r\n1\r\n = Cathode Triode " + std::string(w.tab) + " \r\n1000\r\n   \r\n0\r\nEOF\r\n";
    const std::string drawing = ascii(opening(w.version)) + body;
    TempDir dir;
    Conversion c = convert(dir, drawing);
    EXPECT_EQ(c.run.out, c.start + COMPLETION);
    EXPECT_EQ(c.run.status, 0);
    EXPECT_EQ(c.output, binary(w.form, opening(w.version)) + w.groups);
    write_file(dir.file("back.bin"), c.output);
    EXPECT_EQ(run_program(OSPREYS_PATH, {dir.file("back.bin"), dir.file("back.dxf")}).status, 0);
    EXPECT_EQ(read_file(dir.file("back.dxf")), drawing);
  }
}

// A FIFO whose writer delivers the byte-order mark and the opening a byte at a time: the mark
// is recognised from the bytes as they arrive, not from what the first read happened to get.
TEST(KestrelPipes, MarkDeliveredByteByByte) {
  const std::vector<Group> groups = blank_texts_drawing(Form::TwoByte);
  const std::string bytes = BOM + "999\nsaved by an editor\n" + ascii(groups, "\n");
  TempDir dir;
  const std::string fifo = dir.file("pipe.dxf");
  const std::string out = dir.file("out.bin");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::atomic<bool> program_ended = false;
  std::thread writer([&] {
    const int fd = open_fifo_for_writing(fifo, program_ended);
    if (fd < 0) return;
    for (std::size_t at = 0; at < bytes.size();) {
      const std::size_t piece = at < 40 ? 1 : bytes.size() - at;
      const ssize_t n = ::write(fd, bytes.data() + at, piece);
      if (n <= 0) break;
      at += static_cast<std::size_t>(n);
      if (at < 40) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ::close(fd);
  });
  ProgramRun run = run_program(KESTREL_PATH, {fifo, out});
  program_ended = true;
  writer.join();
  EXPECT_EQ(run.out, start_text("ascii", fifo, "binary", out) + COMPLETION);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(read_file(out), binary(Form::TwoByte, groups));
}

// A drawing as npm's dxf-writer writes it: $HANDSEED and $INSUNITS before $ACADVER, then
// tables and entities with owner handles and subclass markers; or the same with $ACADVER first.
std::vector<Group> writer_drawing(bool version_first) {
  const std::vector<Group> version = {str(9, "$ACADVER"), str(1, "AC1021")};
  const std::vector<Group> others = {str(9, "$HANDSEED"), str(5, "20F"), str(9, "$INSUNITS"), i16(70, 4)};
  return std::vector<Group>{str(0, "SECTION"), str(2, "HEADER")} + (version_first ? version + others : others + version) +
         std::vector<Group>{
             str(0, "ENDSEC"), str(0, "SECTION"), str(2, "TABLES"), str(0, "TABLE"), str(2, "LAYER"), str(5, "2"),
             str(330, "0"), str(100, "AcDbSymbolTable"), i16(70, 1), str(0, "LAYER"), str(5, "10"), str(330, "2"),
             str(100, "AcDbSymbolTableRecord"), str(100, "AcDbLayerTableRecord"), str(2, "0"), i16(70, 0), i16(62, 7),
             str(6, "CONTINUOUS"), str(0, "ENDTAB"), str(0, "ENDSEC"), str(0, "SECTION"), str(2, "ENTITIES"),
             str(0, "LINE"), str(5, "20E"), str(330, "1F"), str(100, "AcDbEntity"), str(8, "0"), str(100, "AcDbLine"),
             real(10, 0.0, "0"), real(20, 0.0, "0"), real(30, 0.0, "0"), real(11, 2.5, "2.5"), real(21, 1e-7, "1e-7"),
             real(31, 0.0, "0"), str(0, "ENDSEC"), EOF_G};
}

// What a FIFO gives kestrel when its writer delivers the first `slow` bytes one at a time.
struct PipeRun {
  ProgramRun run;
  std::string output;
  std::string start;
};

PipeRun convert_through_fifo(const std::string& bytes, std::size_t slow) {
  TempDir dir;
  const std::string fifo = dir.file("pipe.dxf");
  const std::string out = dir.file("out.bin");
  EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::atomic<bool> program_ended = false;
  std::thread writer([&] {
    const int fd = open_fifo_for_writing(fifo, program_ended);
    if (fd < 0) return;
    for (std::size_t at = 0; at < bytes.size();) {
      const ssize_t n = ::write(fd, bytes.data() + at, at < slow ? 1 : bytes.size() - at);
      if (n <= 0) break;
      at += static_cast<std::size_t>(n);
      if (at < slow) std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    ::close(fd);
  });
  PipeRun r;
  r.run = run_program(KESTREL_PATH, {fifo, out});
  program_ended = true;
  writer.join();
  r.output = read_file(out);
  r.start = start_text("ascii", fifo, "binary", out);
  return r;
}

// The bytes after a binary drawing's header section: from the group after its ENDSEC.
std::string after_header(const std::string& binary_drawing) {
  const std::string endsec("\0\0ENDSEC\0", 9);
  const std::size_t at = binary_drawing.find(endsec);
  return at == std::string::npos ? "" : binary_drawing.substr(at + endsec.size());
}

// The drawing converts in the 2-byte form named by its version, from a file and from a pipe
// that delivers its header a byte at a time, and all after its header is byte for byte what the
// same drawing with $ACADVER first gives.
TEST(KestrelLateVersion, WriterOrderAsIfTheVersionCameFirst) {
  const std::vector<Group> late = writer_drawing(false);
  TempDir dir;
  const Conversion first = convert(dir, ascii(writer_drawing(true), "\n"));
  ASSERT_EQ(first.output, binary(Form::TwoByte, writer_drawing(true)));
  for (std::string_view line_end : {"\n", "\r\n"}) {
    SCOPED_TRACE(line_end.size() == 1 ? "LF" : "CR LF");
    const std::string drawing = ascii(late, line_end);
    const Conversion file = convert(dir, drawing);
    EXPECT_EQ(file.run.out, file.start + COMPLETION);
    EXPECT_EQ(file.run.status, 0);
    EXPECT_EQ(file.output, binary(Form::TwoByte, late));
    EXPECT_EQ(after_header(file.output), after_header(first.output));
    EXPECT_FALSE(after_header(file.output).empty());
    const PipeRun pipe = convert_through_fifo(drawing, drawing.find("ENDSEC") + 8);
    EXPECT_EQ(pipe.run.out, pipe.start + COMPLETION);
    EXPECT_EQ(pipe.run.status, 0);
    EXPECT_EQ(pipe.output, file.output);
  }
}

// The version is looked for in the first 1 MiB after 2 HEADER: its value line must end within
// it. A long value before it moves it there or past; past it the drawing is release 10, which
// memory does not grow for, as a long value's never does.
TEST(KestrelLateVersion, LookedForWithinTheFirstMebibyteOfTheHeader) {
  const std::string head = "0\nSECTION\n2\nHEADER\n";
  const std::string version = "9\n$ACADVER\n1\nAC1015\n";
  const std::string tail = "0\nENDSEC\n0\nEOF\n";
  // "3", the filler's line, "9 $ACADVER" and "1 AC1015": 23 bytes besides the filler.
  const std::size_t fits = (std::size_t{1} << 20) - 23;
  for (const std::size_t filler : {fits, fits + 1}) {
    const Form form = filler == fits ? Form::TwoByte : Form::Release10;
    SCOPED_TRACE(filler);
    const std::string text(filler, 'f');
    const std::vector<Group> groups = {str(0, "SECTION"), str(2, "HEADER"), str(3, text), str(9, "$ACADVER"),
                                       str(1, "AC1015"), str(0, "ENDSEC"), EOF_G};
    const std::string drawing = head + "3\n" + text + "\n" + version + tail;
    TempDir dir;
    const Conversion file = convert(dir, drawing);
    EXPECT_EQ(file.run.out, file.start + COMPLETION);
    EXPECT_TRUE(file.output == binary(form, groups)) << form_name(form);
    const PipeRun pipe = convert_through_fifo(drawing, 0);
    EXPECT_TRUE(pipe.output == file.output);
  }
  // The last line of the input may end at the bound without its line feed.
  const std::string text(fits + 1, 'f');
  const std::string drawing = head + "3\n" + text + "\n" + version.substr(0, version.size() - 1);
  TempDir dir;
  const Conversion c = convert(dir, drawing);
  EXPECT_EQ(c.run.out, c.start + COMPLETION);
  EXPECT_TRUE(c.output == binary(Form::TwoByte, {str(0, "SECTION"), str(2, "HEADER"), str(3, text), str(9, "$ACADVER"),
                                                str(1, "AC1015")}));
}

TEST(KestrelChunks, LongChunksSplitInto127ByteGroups) {
  for (std::size_t size : {127u, 128u, 254u, 255u, 300u, 100000u}) {
    const std::string raw = pattern_bytes(size);
    std::vector<Group> expected;
    for (std::size_t at = 0; at < size; at += 127) expected.push_back(chunk(1004, std::string_view(raw).substr(at, 127)));
    expected.push_back(EOF_G);
    for (Form form : {Form::OneByte, Form::TwoByte}) {
      SCOPED_TRACE(std::to_string(size) + " bytes, " + form_name(form));
      TempDir dir;
      Conversion c = convert(dir, head_ascii(form) + "1004\n" + upper_hex(raw) + "\n0\nEOF\n");
      EXPECT_EQ(c.run.out, c.start + COMPLETION);
      EXPECT_EQ(c.output, binary(form, head_groups(form) + expected));
    }
  }
  // The split by hand: 128 bytes are a group of 127 and a group of 1.
  TempDir dir;
  Conversion c = convert(dir, head_ascii(Form::TwoByte) + "310\n" + std::string(256, 'e') + "\n0\nEOF\n");
  EXPECT_EQ(c.run.out, c.start + COMPLETION);
  EXPECT_EQ(c.output, binary(Form::TwoByte, opening("AC1015")) + "\x36\x01\x7f" + std::string(127, '\xee') + "\x36\x01\x01\xee" +
                          std::string("\0\0EOF\0", 6));
}

// A value line that is not there: codes 0-255 keep today's report by their range whatever
// they hold; above 255 the report follows the kind.
TEST(KestrelValueLineMissing, ReportByCodeAndKind) {
  struct Missing {
    Form form;
    const char* code_line;
    int code;
  };
  const Missing table[] = {
      {Form::TwoByte, "5", 10},     {Form::TwoByte, "9", 10},     {Form::TwoByte, "40", 11},    {Form::TwoByte, "59", 11},
      {Form::TwoByte, "60", 12},    {Form::TwoByte, "100", 12},   {Form::TwoByte, "160", 12},   {Form::TwoByte, "209", 12},
      {Form::TwoByte, "210", 13},   {Form::TwoByte, "240", 13},   {Form::TwoByte, "255", 13},   {Form::TwoByte, "290", 12},
      {Form::TwoByte, "300", 10},   {Form::TwoByte, "310", 10},   {Form::TwoByte, "1004", 10},  {Form::TwoByte, "460", 11},
      {Form::TwoByte, "1040", 11},  {Form::TwoByte, "420", 12},   {Form::TwoByte, "1070", 12},  {Form::TwoByte, "1071", 12},
      {Form::TwoByte, "999", 10},   {Form::TwoByte, "1000", 10},  {Form::TwoByte, "-1", 10},    {Form::TwoByte, "65576", 11},
      {Form::OneByte, "1001", 10},  {Form::OneByte, "1040", 11},  {Form::OneByte, "1071", 12},  {Form::OneByte, "290", 12},
      {Form::OneByte, "40", 11},    {Form::OneByte, "999", 10},   {Form::OneByte, "1004", 10},  {Form::OneByte, "100", 12},
      {Form::Release10, "1001", 13}, {Form::Release10, "290", 11}, {Form::Release10, "999", 13}, {Form::Release10, "1071", 11},
      {Form::Release10, "100", 12},
  };
  for (const Missing& m : table) {
    SCOPED_TRACE(std::string(m.code_line) + ", " + form_name(m.form));
    TempDir dir;
    Conversion c = convert(dir, head_ascii(m.form) + m.code_line + "\n");
    EXPECT_EQ(c.run.out, c.start + read_failure(m.code, head_lines(m.form) + 2));
    EXPECT_EQ(c.run.err, "Dos error : Error 0\n");
    EXPECT_EQ(c.run.status, 1);
    EXPECT_EQ(c.output, binary(m.form, head_groups(m.form)));
  }
}

// A comment read before the release is known leaves no trace once it is dropped: its value
// is no Real, so no range condition reaches a later report.
TEST(KestrelValueLineMissing, HeldCommentLeavesNoRangeCondition) {
  TempDir dir;
  Conversion c = convert(dir, "999\n1e400\n" + head_of("AC1015") + "40\n");
  EXPECT_EQ(c.run.out, c.start + read_failure(11, 12));
  EXPECT_EQ(c.run.err, "Dos error : Error 0\n");
  EXPECT_EQ(c.output, binary(Form::TwoByte, opening("AC1015")));
}

TEST(KestrelValueLineMissing, DroppedCommentsStillCountTheirLines) {
  TempDir dir;
  Conversion c = convert(dir, head_ascii(Form::TwoByte) + "999\nnote\n70\n3\n999\nmore\n40\n");
  EXPECT_EQ(c.run.out, c.start + read_failure(11, 16));
  EXPECT_EQ(c.output, binary(Form::TwoByte, opening("AC1015") + std::vector<Group>{i16(70, 3)}));
}

struct HexFailure {
  const char* name;
  Form form;
  std::string body;
  std::vector<Group> before;  // the groups after the opening that reach the output
  long line;                  // counted after the opening
  const char* system_text;
};

void PrintTo(const HexFailure& c, std::ostream* os) { *os << c.name; }

class KestrelHexFailure : public testing::TestWithParam<HexFailure> {};

TEST_P(KestrelHexFailure, ReportsCode14AtTheValueLine) {
  const HexFailure& h = GetParam();
  TempDir dir;
  Conversion c = convert(dir, head_ascii(h.form) + h.body);
  EXPECT_EQ(c.run.out, c.start + hex_failure(head_lines(h.form) + h.line));
  EXPECT_EQ(c.run.err, std::string("Dos error : ") + h.system_text + "\n");
  EXPECT_EQ(c.run.status, 1);
  EXPECT_EQ(c.output, binary(h.form, head_groups(h.form) + h.before));
}

INSTANTIATE_TEST_SUITE_P(
    Chunks, KestrelHexFailure,
    testing::Values(
        HexFailure{"OddCount", Form::TwoByte, "310\nABC\n0\nEOF\n", {}, 2, "Error 0"},
        HexFailure{"SingleDigit", Form::TwoByte, "310\nA\n", {}, 2, "Error 0"},
        HexFailure{"NotADigit", Form::TwoByte, "310\nAG\n0\nEOF\n", {}, 2, "Error 0"},
        HexFailure{"BlankInside", Form::TwoByte, "310\nAB CD\n0\nEOF\n", {}, 2, "Error 0"},
        HexFailure{"TrailingTabIsNotTrimmed", Form::TwoByte, "310\nAB\t\n0\nEOF\n", {}, 2, "Error 0"},
        HexFailure{"Prefix0x", Form::TwoByte, "1004\n0x12\n0\nEOF\n", {}, 2, "Error 0"},
        HexFailure{"Sign", Form::TwoByte, "319\n-1\n0\nEOF\n", {}, 2, "Error 0"},
        HexFailure{"NonAscii", Form::TwoByte, "310\nÄÖ\n0\nEOF\n", {}, 2, "Error 0"},
        HexFailure{"AfterGoodGroups", Form::TwoByte, "310\nAB\n70\n1\n310\nA\n", {chunk(310, "\xab"), i16(70, 1)}, 6, "Error 0"},
        HexFailure{"AfterDroppedComment", Form::TwoByte, "999\nnote\n310\nXY\n", {}, 4, "Error 0"},
        HexFailure{"OneByteForm", Form::OneByte, "1004\nXYZ\n0\nEOF\n", {}, 2, "Error 0"},
        // The system's text is that of the last failing operation, as in every full report.
        HexFailure{"AfterRangeCondition", Form::TwoByte, "40\n1e400\n310\nZZ\n", {real(40, DBL_MAX, "")}, 4, "Result too large"}),
    [](const testing::TestParamInfo<HexFailure>& info) { return std::string(info.param.name); });

// A file-size limit makes the write fail at a chosen offset, inside the held opening too: the
// report names the item of the first byte that did not reach the file, every byte of a code
// being a code byte, and the file keeps the bytes before it.
TEST(KestrelWriteFailure, FileSizeLimitAtEveryOffset) {
  for (Form form : {Form::TwoByte, Form::OneByte}) {
    const std::vector<Group> groups =
        head_groups(form) + std::vector<Group>{str(1000, "x"), real(40, 1.5, "1.5"), i32(90, -2), str(5, "1A"), EOF_G};
    const Encoded full = encode(form, groups);
    const std::string ascii_drawing = ascii(groups, "\n");
    for (std::size_t limit = 0; limit < full.bytes.size(); ++limit) {
      SCOPED_TRACE(std::string(form_name(form)) + ", limit " + std::to_string(limit));
      TempDir dir;
      Conversion c = convert(dir, ascii_drawing, with_file_size_limit(static_cast<long>(limit)));
      bool on_code = limit < 22;
      for (const Span& span : full.spans) on_code |= limit >= span.begin && limit < span.value_begin;
      const std::string position = limit == 0 ? "" : "Writing position " + std::to_string(limit) + "\n";
      EXPECT_EQ(c.run.out, c.start + "\nUnable to write dxf.  " + (on_code ? "29" : "30") + "\n" + position);
      EXPECT_EQ(c.run.err, "Dos error : File too large\n");
      EXPECT_EQ(c.run.status, 1);
      EXPECT_EQ(c.output, full.bytes.substr(0, limit));
    }
  }
}

TEST(KestrelReleaseForms, WriterHeldOpenAfterEof) {
  // The groups of the opening are held back until the release is known, and then the drawing's
  // EOF ends the conversion without waiting for the end of the input.
  for (const NamedDrawing& h :
       {NamedDrawing{"R2000", Form::TwoByte, r2000_drawing()}, NamedDrawing{"R12", Form::OneByte, r12_drawing()},
        NamedDrawing{"release 10", Form::Release10, {str(0, "SECTION"), str(2, "ENTITIES"), str(0, "ENDSEC"), EOF_G}}}) {
    SCOPED_TRACE(h.name);
    HeldOpenRun r = run_with_writer_held_open(KESTREL_PATH, ascii(h.groups, "\n"));
    EXPECT_FALSE(r.writer_closed_by_guard) << "kestrel waited for the end of its input after 0 EOF";
    EXPECT_EQ(r.run.status, 0);
    EXPECT_EQ(r.output, binary(h.form, h.groups));
  }
}

// The bundled R2000 sample, as a new user first converts it: 2-byte codes from the first group,
// its comment left out, extended data and a chunk kept, and the way back and forth again gives
// the same binary.
TEST(KestrelReleaseForms, BundledLaterSampleRoundTrips) {
  TempDir dir;
  const std::string first = dir.file("bracket.bin");
  const std::string back = dir.file("bracket.dxf");
  const std::string again = dir.file("again.bin");
  ASSERT_EQ(run_program(KESTREL_PATH, {std::string(SAMPLES_DIR) + "/bracket_r2000.dxf", first}).status, 0);
  ASSERT_EQ(run_program(OSPREYS_PATH, {first, back}).status, 0);
  ASSERT_EQ(run_program(KESTREL_PATH, {back, again}).status, 0);
  const std::string bytes = read_file(first);
  EXPECT_EQ(bytes.substr(0, 22 + 12), SENTINEL_BYTES + std::string("\0\0SECTION\0\2\0", 12));
  EXPECT_EQ(bytes.find("A small bracket"), std::string::npos);
  // 1071 150000: the code and a 4-byte integer, least significant byte first.
  EXPECT_NE(bytes.find(std::string("\x2F\x04\xF0\x49\x02\x00", 6)), std::string::npos);
  EXPECT_NE(bytes.find(std::string("\x36\x01\x10\x0A\x1B\x2C", 6)), std::string::npos);
  EXPECT_EQ(read_file(again), bytes);
  const std::string text = read_file(back);
  EXPECT_NE(text.find("\r\nBracket \xC3\x98" "12,7"), std::string::npos);
  EXPECT_NE(text.find("\r\n30.000000000000004\r\n"), std::string::npos);
}

}  // namespace
