// ospreys on binary drawings of the later releases, as a user runs it: the form recognised from
// the bytes, the value lines of each kind, cut drawings, slow pipes, and the round trips with
// kestrel.

#include <bit>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <random>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "tests/programs/release_forms_groups.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace forms;

struct Conversion {
  ProgramRun run;
  std::string output;
  std::string start;
};

Conversion convert(const TempDir& dir, std::string_view bytes) {
  const std::string in = dir.file("in.bin");
  const std::string out = dir.file("out.dxf");
  write_file(in, bytes);
  ::unlink(out.c_str());
  Conversion c;
  c.run = run_program(OSPREYS_PATH, {in, out});
  c.output = read_file(out);
  c.start = start_text("binary", in, "ascii", out);
  return c;
}

std::string read_failure(int code, std::size_t position) {
  return "\nUnable to read binary dxf.  " + std::to_string(code) + "\nReading position " + std::to_string(position) + "\n";
}

std::vector<Group> head_groups(Form form) { return form == Form::OneByte ? opening("AC1009") : opening("AC1015"); }

TEST(OspreysReleaseForms, TinyDrawingsFromHandWrittenBytes) {
  struct Tiny {
    const std::string& bytes;
    const std::vector<std::string_view>& lines;
  };
  for (const Tiny& tiny : {Tiny{TINY_R2000_BYTES, TINY_R2000_LINES}, Tiny{TINY_R12_BYTES, TINY_R12_LINES}}) {
    TempDir dir;
    Conversion c = convert(dir, tiny.bytes);
    SCOPED_TRACE(tiny.lines[7]);
    EXPECT_EQ(c.run.out, c.start + COMPLETION);
    EXPECT_EQ(c.run.err, "");
    EXPECT_EQ(c.run.status, 0);
    EXPECT_EQ(c.output, lines(tiny.lines));
  }
}

TEST(OspreysReleaseForms, WholeDrawingsOfEachRelease) {
  for (const NamedDrawing& d : later_drawings()) {
    TempDir dir;
    Conversion c = convert(dir, binary(d.form, d.groups));
    SCOPED_TRACE(d.name);
    EXPECT_EQ(c.run.out, c.start + COMPLETION);
    EXPECT_EQ(c.run.err, "");
    EXPECT_EQ(c.run.status, 0);
    EXPECT_EQ(c.output, ascii(d.groups));
  }
}

// After the opening: a 32-bit integer (16 bits in release 10) and an extended-data real (code
// 16 in release 10), each read differently in each form.
std::vector<Group> probe(Form form) {
  switch (form) {
    case Form::Release10: return {i16(90, 7), real(16, 2.5, "2.500000"), EOF_G};
    case Form::OneByte: return {i32(90, 7), real(1040, 2.5, "2.5"), EOF_G};
    case Form::TwoByte: return {i32(90, 7), real(1040, 2.5, "2.5"), EOF_G};
  }
  return {};
}

struct Recognition {
  std::string name;
  std::string groups;  // the bytes after the sentinel
  std::string ascii;
  std::string report;  // empty: completed
};

// Cases show by their names in failure messages.
void PrintTo(const Recognition& c, std::ostream* os) { *os << c.name; }

// A drawing in `form` read in that form.
Recognition read_as_written(std::string name, Form form, const std::vector<Group>& head) {
  const std::vector<Group> groups = head + probe(form);
  return {std::move(name), group_bytes(form, groups), ascii(groups), ""};
}

std::vector<Group> comments(int count, std::string_view text) {
  return std::vector<Group>(static_cast<std::size_t>(count), str(999, text));
}

// Thirteen comments of five letters, FF E7 03 'hello' 00 each, then the opening: too many
// groups before the opening, so release 10, which reads each comment as code 255, a Real of
// eight bytes E7 03 'hello' 00, a positive double near 1e-306.
Recognition thirteen_comments() {
  std::string bytes;
  std::string text;
  for (int i = 0; i < 13; ++i) {
    bytes += group_bytes(Form::OneByte, {str(999, "hello")});
    text += "255\r\n0.000000\r\n";
  }
  const std::vector<Group> rest = opening("AC1009") + probe(Form::Release10);
  return {"ThirteenCommentsFirst", bytes + group_bytes(Form::Release10, rest), text + ascii(rest), ""};
}

// The opening of a 2-byte drawing of AC1009 is not a 2-byte drawing (the version is below
// AC1012) nor a 1-byte one (its first group is code 0 with an empty value), so release 10 reads
// it: 00 | 00: code 0 "" | 53 'EC': 83 = 0x4345 | 54 'IO': 84 = 0x4F49 | 4E 00 02: 78 = 0x0200
// | 00 'HEADER' 00 | 09 00: code 9 "" | 24 'ACADVER' 00: code 36, a Real near 1e-307 | 01 00:
// code 1 "" | 41 'C1': 65 = 0x3143 | 30 '09' 00: code 48, a Real cut short.
Recognition two_byte_ac1009() {
  const std::string bytes = group_bytes(Form::TwoByte, opening("AC1009"));
  return {"TwoByteCodesOfAC1009", bytes,
          "0\r\n\r\n83\r\n17221\r\n84\r\n20297\r\n78\r\n512\r\n0\r\nHEADER\r\n9\r\n\r\n36\r\n0.000000\r\n1\r\n\r\n65\r\n12611\r\n",
          read_failure(8, 22 + bytes.size())};
}

std::vector<Recognition> recognitions() {
  std::vector<Recognition> table;
  for (const char* version : {"AC1012", "AC1015", "AC1018", "AC1021", "AC1032"}) {
    table.push_back(read_as_written(std::string("TwoByte") + version, Form::TwoByte, opening(version)));
  }
  // From bytes with 1-byte codes, any version from AC1009 on.
  for (const char* version : {"AC1009", "AC1011", "AC1012", "AC1015"}) {
    table.push_back(read_as_written(std::string("OneByte") + version, Form::OneByte, opening(version)));
  }
  for (const char* version : {"AC1006", "AC1008", "R12", "AC101", "AC10155", "AC1O15", "ac1015"}) {
    table.push_back(read_as_written(std::string("Release10_") + version, Form::Release10, opening(version)));
  }
  table.push_back(read_as_written("TwoByteCommentFirst", Form::TwoByte, comments(1, "made by hand") + opening("AC1015")));
  table.push_back(read_as_written("TwoByteTwelveCommentsFirst", Form::TwoByte, comments(12, "c") + opening("AC1015")));
  table.push_back(read_as_written("OneByteCommentFirst", Form::OneByte, comments(1, "made by hand") + opening("AC1009")));
  table.push_back(read_as_written("OneByteTwelveCommentsFirst", Form::OneByte, comments(12, "hello") + opening("AC1009")));
  table.push_back(thirteen_comments());
  table.push_back(read_as_written("TwoByteLongCommentFirst", Form::TwoByte,
                                  comments(1, std::string(300000, 'c')) + opening("AC1015")));
  // A comment between the opening's two groups is not one before them: release 10, which reads
  // the comment FF E7 03 'hello' 00 as code 255, a Real near 1e-306 (see above).
  table.push_back({"CommentBetweenSectionAndHeader",
                   group_bytes(Form::OneByte, {str(0, "SECTION"), str(999, "hello"), str(2, "HEADER"), str(9, "$ACADVER"),
                                               str(1, "AC1009")}) + group_bytes(Form::Release10, probe(Form::Release10)),
                   "0\r\nSECTION\r\n255\r\n0.000000\r\n2\r\nHEADER\r\n9\r\n$ACADVER\r\n1\r\nAC1009\r\n" +
                       ascii(probe(Form::Release10)),
                   ""});
  table.push_back(read_as_written("OneByteCommentAmongTheVariables", Form::OneByte,
                                  {str(0, "SECTION"), str(2, "HEADER"), str(999, "hello"), str(9, "$ACADVER"), str(1, "AC1009")}));
  // $ACADVER wherever it stands in the header, the values before it walked by their kinds in
  // the form being tried.
  const std::vector<Group> later_variables = {str(9, "$HANDSEED"), str(5, "20F"), str(9, "$INSUNITS"), i16(70, 4),
                                              str(9, "$X"), real(40, 2.5, "2.5"), i32(90, 7), i64(160, -1),
                                              boolean(290, 1), chunk(310, std::string("\0\x01\0", 3)), str(1001, "APP"),
                                              str(1000, std::string(300000, 'v')), str(265, "$ACADVER"), str(1, "AC1006")};
  for (const char* version : {"AC1021", "AC1015"}) {
    table.push_back(read_as_written(std::string("TwoByteVersionNotFirst") + version, Form::TwoByte,
                                    std::vector<Group>{str(0, "SECTION"), str(2, "HEADER")} + later_variables +
                                        std::vector<Group>{str(9, "$ACADVER"), str(1, version)}));
  }
  table.push_back(read_as_written("OneByteVersionNotFirst", Form::OneByte,
                                  std::vector<Group>{str(0, "SECTION"), str(2, "HEADER")} + later_variables +
                                      std::vector<Group>{str(9, "$ACADVER"), str(1, "AC1009")}));
  table.push_back(read_as_written("Release10NoVersionInTheHeader", Form::Release10,
                                  {str(0, "SECTION"), str(2, "HEADER"), str(9, "$HANDSEED"), str(5, "20F"), str(0, "ENDSEC")}));
  table.push_back(read_as_written("Release10VersionAfterTheHeader", Form::Release10,
                                  std::vector<Group>{str(0, "SECTION"), str(2, "HEADER"), str(0, "ENDSEC")} + opening("AC1009")));
  table.push_back(read_as_written("HeaderNotFirstSection", Form::Release10,
                                  std::vector<Group>{str(0, "SECTION"), str(2, "CLASSES"), str(0, "ENDSEC")} + opening("AC1009")));
  table.push_back(two_byte_ac1009());
  // Only the opening: known from its four groups.
  table.push_back({"TwoByteOpeningOnly", group_bytes(Form::TwoByte, opening("AC1015")), ascii(opening("AC1015")), ""});
  table.push_back({"OneByteOpeningOnly", group_bytes(Form::OneByte, opening("AC1009")), ascii(opening("AC1009")), ""});
  // Cut inside the first groups: release 10 reads what there is.
  table.push_back({"OneByteCutInOpening", from_hex("00 'SECTION' 00 02 'HEAD'"), "0\r\nSECTION\r\n", read_failure(7, 22 + 14)});
  table.push_back({"TwoByteCutInOpening", from_hex("00 00 'SECT'"), "0\r\n\r\n83\r\n17221\r\n", read_failure(8, 22 + 6)});
  return table;
}

class OspreysRecognition : public testing::TestWithParam<Recognition> {};

TEST_P(OspreysRecognition, ReadsInTheRecognisedForm) {
  const Recognition& r = GetParam();
  TempDir dir;
  Conversion c = convert(dir, SENTINEL_BYTES + r.groups);
  if (r.report.empty()) {
    EXPECT_EQ(c.run.out, c.start + COMPLETION);
    EXPECT_EQ(c.run.err, "");
    EXPECT_EQ(c.run.status, 0);
  } else {
    EXPECT_EQ(c.run.out, c.start + r.report);
    EXPECT_EQ(c.run.err, "Dos error : Error 0\n");
    EXPECT_EQ(c.run.status, 1);
  }
  EXPECT_EQ(c.output, r.ascii);
}

INSTANTIATE_TEST_SUITE_P(Openings, OspreysRecognition, testing::ValuesIn(recognitions()),
                         [](const testing::TestParamInfo<Recognition>& info) { return info.param.name; });

// The version is looked for in the first 1 MiB after 2 HEADER: the group of its value must end
// within it. A 1-byte drawing whose version ends one byte past it is read as release 10, whose
// reading of the groups before the probe is the same.
TEST(OspreysRecognition, WithinTheFirstMebibyteOfTheHeader) {
  // 3 and the filler, 9 $ACADVER and 1 AC1009 in 1-byte codes: 20 bytes besides the filler.
  const std::size_t fits = (std::size_t{1} << 20) - 20;
  for (const std::size_t filler : {fits, fits + 1}) {
    SCOPED_TRACE(filler);
    const std::vector<Group> head = {str(0, "SECTION"), str(2, "HEADER"), str(3, std::string(filler, 'f')),
                                     str(9, "$ACADVER"), str(1, "AC1009")};
    const Form form = filler == fits ? Form::OneByte : Form::Release10;
    TempDir dir;
    Conversion c = convert(dir, SENTINEL_BYTES + group_bytes(Form::OneByte, head) + group_bytes(form, probe(form)));
    EXPECT_EQ(c.run.out, c.start + COMPLETION);
    EXPECT_TRUE(c.output == ascii(head + probe(form))) << form_name(form);
  }
}

// Groups after the opening of each form.
struct ValueCase {
  const char* name;
  Form form;
  std::string groups;  // the bytes after the opening
  std::string ascii;   // the lines after the opening's
};

void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.name; }

ValueCase values(const char* name, Form form, const std::vector<Group>& groups) {
  return {name, form, group_bytes(form, groups), ascii(groups)};
}

class OspreysValues : public testing::TestWithParam<ValueCase> {};

TEST_P(OspreysValues, WritesTheseLines) {
  const ValueCase& v = GetParam();
  TempDir dir;
  Conversion c = convert(dir, binary(v.form, head_groups(v.form)) + v.groups);
  SCOPED_TRACE(form_name(v.form));
  EXPECT_EQ(c.run.out, c.start + COMPLETION);
  EXPECT_EQ(c.run.status, 0);
  EXPECT_EQ(c.output, ascii(head_groups(v.form)) + v.ascii);
}

const double NEGATIVE_NAN = std::bit_cast<double>(std::uint64_t{0xfff8000000000000});
const std::string LONG_CHUNK = pattern_bytes(255);

// Strings of 1 to 20 bytes with a byte of the caret rule at every place, one alone and two side
// by side, among plain bytes and bytes above 0x7F: short strings are looked at a word at a time,
// and every such byte among the words' bytes must still be written as two characters. The
// lines are worked out here byte by byte.
ValueCase carets_in_short_strings() {
  std::vector<Group> groups;
  const char plain[] = {'a', '\x7f', '\xe9', '\xa0', '\x9e', '_', '@', ' '};
  for (std::size_t size = 1; size <= 20; ++size) {
    for (char escaped : {'\n', '^', '\x1f', '\x01', '\t', '\r', '\x1a'}) {
      for (std::size_t at = 0; at < size; ++at) {
        std::string value;
        for (std::size_t i = 0; i < size; ++i) value += plain[(i + size) % sizeof plain];
        value[at] = escaped;
        if (at + 2 < size) value[at + 2] = '^';
        std::string text;
        for (char byte : value) {
          if (byte == '^') {
            text += "^ ";
          } else if (static_cast<unsigned char>(byte) < 0x20) {
            text += '^';
            text += static_cast<char>(byte + 64);
          } else {
            text += byte;
          }
        }
        groups.push_back(caret_str(1, value, text));
      }
    }
  }
  return values("CaretsAtEveryPlaceOfShortStrings", Form::TwoByte, groups);
}

// A string of a megabyte whose control characters lie far apart: the long way through.
ValueCase caret_in_a_long_string() {
  std::string value(1 << 20, 'M');
  std::string text = value;
  value[5] = '\n';
  value[(1 << 19) + 3] = '^';
  value.back() = '\r';
  text.replace((1 << 20) - 1, 1, "^M");
  text.replace((1 << 19) + 3, 1, "^ ");
  text.replace(5, 1, "^J");
  return values("CaretsInAMegabyteString", Form::TwoByte, {caret_str(1, value, text)});
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, OspreysValues,
    testing::Values(
        values("ShortestReals", Form::TwoByte,
               {real(40, 100.0, "100.0"), real(40, -3.0, "-3.0"), real(40, 0.5, "0.5"), real(40, 1e300, "1e+300"),
                real(40, -0.0, "-0.0"), real(40, 0.1, "0.1"), real(40, 1.0 / 3, "0.3333333333333333"), real(40, 1e21, "1e+21"),
                real(40, 123456789012.0, "123456789012.0"), real(40, 1e-7, "1e-07"), real(40, 5e-324, "5e-324"),
                real(40, DBL_MAX, "1.7976931348623157e+308"), real(40, 1e16, "1e+16"), real(40, 1234567.0, "1234567.0"),
                real(40, 9007199254740992.0, "9007199254740992.0"), real(1040, -1e15, "-1e+15"), real(460, 0.0, "0.0"),
                real(210, 2.5e-05, "2.5e-05"), real(110, 4.35, "4.35"), real(1010, -2.25, "-2.25")}),
        values("RealsThatAreNoNumbers", Form::TwoByte,
               {real(40, HUGE_VAL, "+INF"), real(40, -HUGE_VAL, "-INF"), real(40, NAN, "+NAN"), real(40, NEGATIVE_NAN, "-NAN")}),
        values("Integers", Form::TwoByte,
               {i16(70, -32768), i16(1070, 32767), i16(370, -1), i32(90, -2147483647 - 1), i32(1071, 2147483647), i32(420, -1),
                i64(160, -9223372036854775807 - 1), i64(160, 9223372036854775807), i64(169, 5000000000), boolean(290, 0),
                boolean(290, 1), boolean(299, 255), boolean(291, 128)}),
        // Every chunk group is its own pair of lines, a 255-byte one too.
        values("Chunks", Form::TwoByte,
               {chunk(310, ""), chunk(310, std::string("\x00\xff\xa5\x0b", 4)), chunk(310, "\x12"), chunk(1004, "\x9a"),
                chunk(319, LONG_CHUNK)}),
        values("CodesAndStrings", Form::TwoByte,
               {str(65535, "X"), str(4464, "y"), str(999, "comment kept"), str(100, "EOF"), str(1000, "EOF"), str(300, "EOF"),
                str(5, "1A"), str(330, "1F"), str(1, "Grüße – 温度 ✓"), EOF_G}),
        ValueCase{"EofStops", Form::TwoByte, group_bytes(Form::TwoByte, {EOF_G}) + std::string("\x05\x00garbage", 9), "0\r\nEOF\r\n"},
        ValueCase{"EofOfCodeOneStops", Form::TwoByte, group_bytes(Form::TwoByte, {str(1, "EOF")}) + "\xff", "1\r\nEOF\r\n"},
        // As in the 2-byte form; six decimals would round the first two.
        values("ShortestRealsOneByte", Form::OneByte,
               {real(10, -566.1685822008872, "-566.1685822008872"), real(40, 1.0 / 3, "0.3333333333333333"),
                real(1040, 1e23, "1e+23"), real(10, -0.0, "-0.0"), real(210, 0.1, "0.1"), real(1010, HUGE_VAL, "+INF"),
                real(460, 100.0, "100.0"), real(40, 5e-324, "5e-324")}),
        carets_in_short_strings(), caret_in_a_long_string(),
        // The 1-byte form keeps its strings as they stand, a line feed as CR LF.
        values("StringsAsTheyStandOneByte", Form::OneByte,
               {caret_str(1, "two\nlines", "two\r\nlines"), str(1000, "^ ^J\t\x1f^"), str(3, "^")}),
        values("EscapedCodes", Form::OneByte,
               {str(254, "A"), str(255, "B"), str(65535, "C"), str(1001, "APP"), i32(1071, -2), i16(1070, -3),
                real(1010, 2.5, "2.5"), chunk(1004, "\xab"), str(999, "x")}),
        values("LaterKindsOneByte", Form::OneByte,
               {i32(90, 70000), boolean(290, 255), i64(160, -2), str(100, "LineData"), chunk(310, ""), i16(62, -1)}),
        ValueCase{"EofOfCodesZeroToNineOnlyOneByte", Form::OneByte,
               group_bytes(Form::OneByte, {str(1000, "EOF"), EOF_G}) + "garbage", "1000\r\nEOF\r\n0\r\nEOF\r\n"}),
    [](const testing::TestParamInfo<ValueCase>& info) { return std::string(info.param.name); });

// A drawing cut at any byte after its opening: the report of what the cut falls in, at the
// input's length, and exactly the whole groups before it in the output.
TEST(OspreysCut, EveryOffsetAfterTheOpening) {
  for (Form form : {Form::TwoByte, Form::OneByte}) {
    const std::vector<Group> groups =
        head_groups(form) + std::vector<Group>{str(5, "1A"), real(40, 1.5, "1.5"), i16(70, -2), i32(90, 7),
                                               i64(160, -1), boolean(290, 1), chunk(310, "\x01\x02\x03"), chunk(310, ""),
                                               str(1000, "x"), real(1040, 0.5, "0.5"), i32(1071, 3),
                                               chunk(1004, "\x04"), str(255, "y"), EOF_G};
    const Encoded drawing = encode(form, groups);
    TempDir dir;
    for (std::size_t cut = drawing.spans[3].end; cut < drawing.bytes.size(); ++cut) {
      SCOPED_TRACE(std::string(form_name(form)) + ", cut at " + std::to_string(cut));
      Conversion c = convert(dir, std::string_view(drawing.bytes).substr(0, cut));
      std::size_t whole = 0;
      while (drawing.spans[whole].end <= cut) ++whole;
      EXPECT_EQ(c.output, ascii(std::vector<Group>(groups.begin(), groups.begin() + static_cast<std::ptrdiff_t>(whole))));
      if (drawing.spans[whole - 1].end == cut) {
        EXPECT_EQ(c.run.out, c.start + COMPLETION);
        EXPECT_EQ(c.run.status, 0);
        continue;
      }
      const Span& cut_group = drawing.spans[whole];
      const bool text = cut_group.kind == Kind::String || cut_group.kind == Kind::Chunk;
      const int code = cut < cut_group.value_begin ? 8 : text ? 7 : 8;
      EXPECT_EQ(c.run.out, c.start + read_failure(code, cut));
      EXPECT_EQ(c.run.err, "Dos error : Error 0\n");
      EXPECT_EQ(c.run.status, 1);
    }
  }
}

// A FIFO whose writer delivers the opening a byte at a time with pauses: the form is
// recognised from the bytes as they arrive, not from what the first read happened to get.
TEST(OspreysPipes, SlowDeliveryRecognisedWhole) {
  for (const NamedDrawing& d :
       {NamedDrawing{"R2000", Form::TwoByte, r2000_drawing()}, NamedDrawing{"R12", Form::OneByte, r12_drawing()},
        NamedDrawing{"R2007, version last", Form::TwoByte, version_last(r2007_drawing())},
        NamedDrawing{"R12, version last", Form::OneByte, version_last(r12_drawing())}}) {
    SCOPED_TRACE(d.name);
    const std::string bytes = binary(d.form, d.groups);
    TempDir dir;
    const std::string fifo = dir.file("pipe.bin");
    const std::string out = dir.file("out.dxf");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::atomic<bool> program_ended = false;
    std::thread writer([&] {
      const int fd = open_fifo_for_writing(fifo, program_ended);
      if (fd < 0) return;
      for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t piece = at < 120 ? 1 : 5;
        const ssize_t n = ::write(fd, bytes.data() + at, std::min(piece, bytes.size() - at));
        if (n <= 0) break;
        at += static_cast<std::size_t>(n);
        if (at < 120) std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
      ::close(fd);
    });
    ProgramRun run = run_program(OSPREYS_PATH, {fifo, out});
    program_ended = true;
    writer.join();
    EXPECT_EQ(run.out, start_text("binary", fifo, "ascii", out) + COMPLETION);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(read_file(out), ascii(d.groups));
  }
}

TEST(OspreysPipes, WriterHeldOpenAfterEof) {
  for (const NamedDrawing& d :
       {NamedDrawing{"R2000", Form::TwoByte, r2000_drawing()}, NamedDrawing{"R2007", Form::TwoByte, r2007_drawing()},
        NamedDrawing{"R12", Form::OneByte, r12_drawing()},
        NamedDrawing{"release 10", Form::Release10, {str(0, "SECTION"), str(2, "ENTITIES"), str(0, "ENDSEC"), EOF_G}},
        NamedDrawing{"only EOF", Form::Release10, {EOF_G}}}) {
    SCOPED_TRACE(d.name);
    HeldOpenRun r = run_with_writer_held_open(OSPREYS_PATH, binary(d.form, d.groups));
    EXPECT_FALSE(r.writer_closed_by_guard) << "ospreys waited for the end of its input after 0 EOF";
    EXPECT_EQ(r.run.status, 0);
    EXPECT_EQ(r.output, ascii(d.groups));
  }
}

struct RoundTrip {
  std::string first_binary;
  std::string ascii;
  std::string second_binary;
  int statuses[3] = {-1, -1, -1};
};

// ASCII -> binary -> ASCII -> binary.
RoundTrip round_trip(std::string_view ascii_drawing) {
  TempDir dir;
  write_file(dir.file("a.dxf"), ascii_drawing);
  RoundTrip t;
  t.statuses[0] = run_program(KESTREL_PATH, {dir.file("a.dxf"), dir.file("b1.bin")}).status;
  t.statuses[1] = run_program(OSPREYS_PATH, {dir.file("b1.bin"), dir.file("a2.dxf")}).status;
  t.statuses[2] = run_program(KESTREL_PATH, {dir.file("a2.dxf"), dir.file("b2.bin")}).status;
  t.first_binary = read_file(dir.file("b1.bin"));
  t.ascii = read_file(dir.file("a2.dxf"));
  t.second_binary = read_file(dir.file("b2.bin"));
  return t;
}

TEST(ReleaseFormsRoundTrip, DrawingsBothWaysByteForByte) {
  for (const NamedDrawing& d : later_drawings()) {
    SCOPED_TRACE(d.name);
    const RoundTrip t = round_trip(ascii(d.groups, "\n"));
    EXPECT_EQ(t.statuses[0], 0);
    EXPECT_EQ(t.statuses[1], 0);
    EXPECT_EQ(t.statuses[2], 0);
    EXPECT_EQ(t.first_binary, binary(d.form, d.groups));
    EXPECT_EQ(t.ascii, ascii(d.groups));
    EXPECT_EQ(t.second_binary, t.first_binary);
  }
}

// Reals of every magnitude in a 2-byte drawing: the text ospreys writes reads back to the same
// double, so binary -> ASCII -> binary gives the same bytes.
TEST(ReleaseFormsRoundTrip, TwoByteRealsKeepTheirBits) {
  std::mt19937_64 bits(20240601);
  std::vector<Group> groups = opening("AC1015");
  const unsigned codes[] = {10, 40, 50, 140, 210, 460, 1010, 1040};
  for (int i = 0; i < 400; ++i) {
    double value = std::bit_cast<double>(bits());
    if (std::isnan(value)) value = 1.0;
    groups.push_back(real(codes[i % 8], value, ""));
  }
  for (double edge : {0.0, -0.0, DBL_MIN, -DBL_MIN, DBL_MAX, -DBL_MAX, 5e-324, -5e-324, DBL_TRUE_MIN * 12345, HUGE_VAL, -HUGE_VAL,
                         0.1, 0.3, 2.0 / 3, 1e23, 9007199254740993.0, 123456789.123456789, 1e-5, 1e22}) {
    groups.push_back(real(40, edge, ""));
  }
  groups.push_back(EOF_G);
  const std::string drawing = binary(Form::TwoByte, groups);
  TempDir dir;
  write_file(dir.file("b.bin"), drawing);
  ASSERT_EQ(run_program(OSPREYS_PATH, {dir.file("b.bin"), dir.file("a.dxf")}).status, 0);
  ASSERT_EQ(run_program(KESTREL_PATH, {dir.file("a.dxf"), dir.file("b2.bin")}).status, 0);
  const std::string back = read_file(dir.file("b2.bin"));
  EXPECT_EQ(back.size(), drawing.size());
  // The first real that differs, by its value line, rather than two long byte strings.
  const Encoded encoded = encode(Form::TwoByte, groups);
  const std::string text = read_file(dir.file("a.dxf"));
  for (std::size_t g = 4; g < encoded.spans.size() && g + 1 < groups.size(); ++g) {
    const Span& span = encoded.spans[g];
    if (back.size() < span.end || back.compare(span.begin, span.end - span.begin, drawing, span.begin, span.end - span.begin) != 0) {
      std::size_t at = 0;
      for (std::size_t line = 0; line < 2 * g + 1 && at != std::string::npos; ++line) at = text.find('\n', at) + 1;
      ADD_FAILURE() << "real " << g << " does not come back; its value line: " << text.substr(at, text.find('\r', at) - at);
      break;
    }
  }
  EXPECT_EQ(back, drawing);
}

}  // namespace
