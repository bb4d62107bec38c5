#pragma once
// Drawings of the three binary forms, composed group by group for expected results.
//
// A group is kept both ways: the text of its value line (as ospreys writes it and kestrel reads
// it back) and the bytes of its value in a binary drawing. Encoding a list of groups writes each
// code the way its form does and checks that the code holds that kind of value in that form, so
// a slip in a test's table of groups fails loudly instead of hiding behind the program's own
// code-range rule.

#include <atomic>
#include <bit>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "tests/support/binary_groups.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

namespace forms {

// Release 10: one code byte, kinds by the release-10 ranges. OneByte (AC1009 to AC1011): one
// code byte, 255 and above escaped as FF and 16 bits. TwoByte (AC1012 and later): 16-bit codes.
enum class Form { Release10, OneByte, TwoByte };

enum class Kind { String, Real, Int16, Int32, Int64, Boolean, Chunk };

// The value kind of a code in the later releases.
inline Kind later_kind(unsigned code) {
  auto in = [code](unsigned first, unsigned last) { return code >= first && code <= last; };
  if (in(10, 59) || in(110, 149) || in(210, 239) || in(460, 469) || in(1010, 1059)) return Kind::Real;
  if (in(60, 79) || in(170, 179) || in(270, 289) || in(370, 389) || in(400, 409) || in(1060, 1070)) return Kind::Int16;
  if (in(90, 99) || in(420, 429) || in(440, 459) || code == 1071) return Kind::Int32;
  if (in(160, 169)) return Kind::Int64;
  if (in(290, 299)) return Kind::Boolean;
  if (in(310, 319) || code == 1004) return Kind::Chunk;
  return Kind::String;
}

inline Kind release10_kind(unsigned code) {
  if (code > 255) throw std::logic_error("release-10 code above 255: " + std::to_string(code));
  if (code <= 9) return Kind::String;
  if (code < 60 || code >= 210) return Kind::Real;
  return Kind::Int16;
}

inline Kind kind_in(Form form, unsigned code) { return form == Form::Release10 ? release10_kind(code) : later_kind(code); }

struct Group {
  unsigned code = 0;
  Kind kind = Kind::String;
  std::string text;   // the value line, without its line end
  std::string value;  // the value's bytes in a binary drawing
};

inline std::string little_endian(std::uint64_t bits, int size) {
  std::string bytes;
  for (int i = 0; i < size; ++i) bytes += static_cast<char>(bits >> (8 * i) & 0xff);
  return bytes;
}

inline Group str(unsigned code, std::string_view text) {
  return {code, Kind::String, std::string(text), std::string(text) + '\0'};
}

// A String whose value line differs from its bytes: in the 2-byte form a control character is
// a caret and the character 64 above it, a caret a caret and a blank. `text` by hand.
inline Group caret_str(unsigned code, std::string_view value, std::string_view text) {
  return {code, Kind::String, std::string(text), std::string(value) + '\0'};
}

// `text` is the value line of the drawing's ASCII form, written out by hand for each form.
inline Group real(unsigned code, double value, std::string_view text) {
  return {code, Kind::Real, std::string(text), little_endian(std::bit_cast<std::uint64_t>(value), 8)};
}

inline Group i16(unsigned code, std::int16_t value) {
  return {code, Kind::Int16, std::to_string(value), little_endian(static_cast<std::uint16_t>(value), 2)};
}

inline Group i32(unsigned code, std::int32_t value) {
  return {code, Kind::Int32, std::to_string(value), little_endian(static_cast<std::uint32_t>(value), 4)};
}

inline Group i64(unsigned code, std::int64_t value) {
  return {code, Kind::Int64, std::to_string(value), little_endian(static_cast<std::uint64_t>(value), 8)};
}

inline Group boolean(unsigned code, std::uint8_t value) {
  return {code, Kind::Boolean, std::to_string(value), std::string(1, static_cast<char>(value))};
}

inline std::string upper_hex(std::string_view raw) {
  static constexpr char DIGITS[] = "0123456789ABCDEF";
  std::string text;
  for (char c : raw) {
    const auto byte = static_cast<unsigned char>(c);
    text += DIGITS[byte >> 4];
    text += DIGITS[byte & 15];
  }
  return text;
}

// One binary group of `raw` (its length byte holds at most 255).
inline Group chunk(unsigned code, std::string_view raw) {
  if (raw.size() > 255) throw std::logic_error("chunk group longer than a length byte holds");
  return {code, Kind::Chunk, upper_hex(raw), static_cast<char>(raw.size()) + std::string(raw)};
}

inline std::string code_bytes(Form form, unsigned code) {
  switch (form) {
    case Form::Release10:
      if (code > 255) throw std::logic_error("release-10 code above 255");
      return std::string(1, static_cast<char>(code));
    case Form::OneByte:
      if (code > 65535) throw std::logic_error("code above 16 bits");
      if (code < 255) return std::string(1, static_cast<char>(code));
      return std::string(1, '\xff').append(little_endian(code, 2));
    case Form::TwoByte:
      if (code > 65535) throw std::logic_error("code above 16 bits");
      return little_endian(code, 2);
  }
  return {};
}

// Where one group lies in a binary drawing.
struct Span {
  std::size_t begin = 0;        // its code's first byte
  std::size_t value_begin = 0;  // its value's first byte
  std::size_t end = 0;          // one past its last byte
  Kind kind = Kind::String;
};

struct Encoded {
  std::string bytes;
  std::vector<Span> spans;
};

// The sentinel and the groups in `form`.
inline Encoded encode(Form form, const std::vector<Group>& groups) {
  Encoded encoded{SENTINEL_BYTES, {}};
  for (const Group& group : groups) {
    if (kind_in(form, group.code) != group.kind) {
      throw std::logic_error("code " + std::to_string(group.code) + " holds another kind of value in this form");
    }
    Span span;
    span.begin = encoded.bytes.size();
    encoded.bytes += code_bytes(form, group.code);
    span.value_begin = encoded.bytes.size();
    encoded.bytes += group.value;
    span.end = encoded.bytes.size();
    span.kind = group.kind;
    encoded.spans.push_back(span);
  }
  return encoded;
}

inline std::string binary(Form form, const std::vector<Group>& groups) { return encode(form, groups).bytes; }

// The groups after the sentinel.
inline std::string group_bytes(Form form, const std::vector<Group>& groups) { return binary(form, groups).substr(22); }

// The ASCII drawing: a code line and a value line per group.
inline std::string ascii(const std::vector<Group>& groups, std::string_view line_end = "\r\n") {
  std::string text;
  for (const Group& group : groups) {
    text += std::to_string(group.code);
    text += line_end;
    text += group.text;
    text += line_end;
  }
  return text;
}

inline std::vector<Group> operator+(std::vector<Group> first, const std::vector<Group>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// Bytes written as pairs of hex digits, with text between single quotes taken as it is;
// blanks and line breaks between them are ignored: "00 00 'SECTION' 00".
inline std::string from_hex(std::string_view text) {
  std::string bytes;
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    throw std::logic_error(std::string("not a hex digit: ") + c);
  };
  for (std::size_t at = 0; at < text.size();) {
    const char c = text[at];
    if (c == ' ' || c == '\n') {
      ++at;
    } else if (c == '\'') {
      const std::size_t close = text.find('\'', at + 1);
      bytes += text.substr(at + 1, close - at - 1);
      at = close + 1;
    } else {
      bytes += static_cast<char>(digit(c) * 16 + digit(text.at(at + 1)));
      at += 2;
    }
  }
  return bytes;
}

// The groups that open a drawing of a known release.
inline std::vector<Group> opening(std::string_view version) {
  return {str(0, "SECTION"), str(2, "HEADER"), str(9, "$ACADVER"), str(1, version)};
}

// An R12 drawing with extended data. Its reals are in the shortest texts that read back to the
// same double, as the CAD programs write them; six decimals would round a coordinate and the
// creation date's time of day.
inline std::vector<Group> r12_drawing() {
  return opening("AC1009") + std::vector<Group>{
      str(9, "$INSBASE"), real(10, 0.0, "0.0"), real(20, 0.0, "0.0"), real(30, 0.0, "0.0"),
      str(9, "$LIMMAX"), real(10, 420.0, "420.0"), real(20, 297.0, "297.0"),
      str(9, "$TDCREATE"), real(40, 2451544.123456789, "2451544.123456789"),
      str(9, "$LUNITS"), i16(70, 2),
      str(0, "ENDSEC"),
      str(0, "SECTION"), str(2, "ENTITIES"),
      str(0, "LINE"), str(8, "WALLS"), i16(62, 1),
      real(10, -566.1685822008872, "-566.1685822008872"), real(20, -2.25, "-2.25"), real(30, 0.0, "0.0"),
      real(11, 100.0, "100.0"), real(21, 0.1, "0.1"), real(31, -0.0, "-0.0"),
      real(210, 0.0, "0.0"), real(220, 0.0, "0.0"), real(230, 1.0, "1.0"),
      str(1001, "SURVEY"), str(1000, "station 12"), str(1002, "{"),
      real(1040, 2.5, "2.5"), i16(1070, -3), i32(1071, 100000),
      real(1010, 3.0, "3.0"), real(1020, 4.0, "4.0"), real(1030, -5.0, "-5.0"),
      str(1005, "1A"), chunk(1004, std::string("\x01\xab\x00\xff", 4)), str(1003, "0"), str(1002, "}"),
      str(0, "ENDSEC"),
      str(0, "EOF")};
}

// An R2000 drawing: every value kind, handles, subclass markers, a proxy entity's binary chunk,
// UTF-8 text, reals in the shortest texts that read back to the same double.
inline std::vector<Group> r2000_drawing() {
  return opening("AC1015") + std::vector<Group>{
      str(9, "$HANDSEED"), str(5, "20F"),
      str(9, "$TDCREATE"), real(40, 2451544.5, "2451544.5"),
      str(9, "$INSUNITS"), i16(70, 4),
      str(9, "$PSTYLEMODE"), boolean(290, 1),
      str(9, "$CELWEIGHT"), i16(370, -1),
      str(9, "$REQUIREDVERSIONS"), i64(160, 5000000000),
      str(0, "ENDSEC"),
      str(0, "SECTION"), str(2, "ENTITIES"),
      str(0, "LINE"), str(5, "1A"), str(330, "1F"), str(100, "EntityData"), str(8, "0"),
      i16(62, 256), i16(370, -3), i32(420, 16711680),
      str(100, "LineData"), real(39, 0.25, "0.25"),
      real(10, 1.5, "1.5"), real(20, -2.25, "-2.25"), real(30, 0.0, "0.0"),
      real(11, 100.0, "100.0"), real(21, 0.1, "0.1"), real(31, -0.0, "-0.0"),
      real(210, 0.0, "0.0"), real(220, 0.0, "0.0"), real(230, 1.0, "1.0"),
      str(1001, "SURVEY"), str(1002, "{"), real(1040, 1e300, "1e+300"), i16(1070, -32768),
      i32(1071, -2147483647 - 1), chunk(1004, std::string("\x00\x7f\x80\xff", 4)), str(1005, "1B"), str(1002, "}"),
      str(0, "MTEXT"), str(5, "2B"), str(330, "1F"), str(100, "EntityData"), str(8, "Ébauche"),
      str(100, "TextData"), real(10, 12345678.875, "12345678.875"), real(20, -1e-300, "-1e-300"),
      real(30, 123456789012.0, "123456789012.0"), real(40, 2.5, "2.5"), i16(71, 1),
      str(1, "Température – 温度 ✓"), str(7, "Standard"), real(50, 1e-7, "1e-07"),
      str(0, "PROXY_ENTITY"), str(5, "2C"), str(330, "1F"), str(100, "EntityData"), str(8, "0"),
      str(100, "ProxyData"), i32(90, 498), i32(91, 1), i32(92, 12),
      chunk(310, std::string("\x0c\x00\x00\x00\xff\xfe\x00\x01\x02\x7f\x80\x0a", 12)), i32(93, 0),
      i32(95, 2),
      str(0, "ENDSEC"),
      str(0, "EOF")};
}

// `size` bytes of every value, in an order that is not simply rising.
inline std::string pattern_bytes(std::size_t size) {
  std::string bytes;
  for (std::size_t i = 0; i < size; ++i) bytes += static_cast<char>((i * 37 + 11) & 0xff);
  return bytes;
}

// An R2007 drawing: UTF-8 text, reactors, an OLE frame whose 200 bytes of data take two chunk
// groups, reals at the ends of the double's range, extended data.
inline std::vector<Group> r2007_drawing() {
  const std::string ole = pattern_bytes(200);
  return opening("AC1021") + std::vector<Group>{
      str(9, "$CODEPAGE"), str(3, "ANSI_1252"),
      str(9, "$LASTSAVEDBY"), str(1, "Zeichnerin – 製図"),
      str(9, "$REQUIREDVERSIONS"), i64(160, -9223372036854775807 - 1),
      str(9, "$HANDSEED"), str(5, "FFFF"),
      str(9, "$EXTMIN"), real(10, -0.5, "-0.5"), real(20, 1e21, "1e+21"), real(30, 1e16, "1e+16"),
      str(9, "$CMLSCALE"), real(40, 1.0 / 3, "0.3333333333333333"),
      str(9, "$LWDISPLAY"), boolean(290, 0),
      str(9, "$XCLIPFRAME"), boolean(291, 255),
      str(0, "ENDSEC"),
      str(0, "SECTION"), str(2, "ENTITIES"),
      str(0, "LWPOLYLINE"), str(5, "3F"), str(102, "{REACTORS"), str(330, "40"), str(102, "}"),
      str(330, "1F"), str(100, "EntityData"), str(8, "Ebene-Ä"), i32(440, 33554559),
      str(100, "PolylineData"), i32(90, 2), i16(70, 1), real(43, 0.0, "0.0"),
      real(10, 9007199254740992.0, "9007199254740992.0"), real(20, 4.35, "4.35"),
      real(10, 5e-324, "5e-324"), real(20, 1.7976931348623157e308, "1.7976931348623157e+308"),
      real(210, 0.0, "0.0"), real(220, 0.0, "0.0"), real(230, -1.0, "-1.0"),
      str(0, "OLE2FRAME"), str(5, "41"), str(330, "1F"), str(100, "EntityData"), str(8, "0"),
      str(100, "FrameData"), i16(70, 2), str(3, "Picture"), i32(90, 200),
      chunk(310, std::string_view(ole).substr(0, 127)), chunk(310, std::string_view(ole).substr(127)),
      str(1, "OLE"),
      str(1001, "ZEICHNUNG"), str(1000, "Größe ½"), i16(1070, 7), i32(1071, 7),
      real(1041, 2.5e-05, "2.5e-05"), real(1042, 299792.458, "299792.458"), str(1005, "3F"),
      str(0, "ENDSEC"),
      str(0, "EOF")};
}

inline const Group EOF_G = str(0, "EOF");

// The same drawing with its $ACADVER and version moved from the head of its header to the end,
// right before the header's ENDSEC.
inline std::vector<Group> version_last(std::vector<Group> groups) {
  const std::vector<Group> version(groups.begin() + 2, groups.begin() + 4);
  groups.erase(groups.begin() + 2, groups.begin() + 4);
  std::size_t endsec = 0;
  while (!(groups[endsec].code == 0 && groups[endsec].text == "ENDSEC")) ++endsec;
  groups.insert(groups.begin() + static_cast<std::ptrdiff_t>(endsec), version.begin(), version.end());
  return groups;
}

// A long MTEXT note as producers split it: groups 3 of 250 characters, the rest in a group 1.
// The first cut falls just before a blank, the second on one, so values begin and end with
// blanks where the note has them.
inline std::vector<Group> split_note() {
  std::string first = "Valve base seen from below:";
  while (first.size() < 240) first += "\\P- lead";
  first.resize(240);
  first += "(kp,g3)\\P8";
  std::string second = " = Cathode Triode";
  while (second.size() < 249) second += "\\Pnote";
  second.resize(249);
  second += ' ';
  if (first.size() != 250 || second.size() != 250) throw std::logic_error("note groups of 250 characters");
  return {str(3, first), str(3, second), str(1, " grid to the left\\P  ")};
}

// Text where its writer put blanks and tabs: labels aligned with blanks, table cells with tabs
// around them, extended data with blanks, values of blanks only, a tab only, nothing. An R12
// drawing (TEXT, ATTRIB, extended data) for the 1-byte form, an R2018 one with an MTEXT note
// for the 2-byte form.
inline std::vector<Group> blank_texts_drawing(Form form) {
  const bool two_byte = form == Form::TwoByte;
  // A tab of the 2-byte form is "^I" in its value line.
  const auto tabbed = [two_byte](unsigned code, std::string_view value, std::string_view caret_text) {
    return two_byte ? caret_str(code, value, caret_text) : str(code, value);
  };
  std::vector<Group> groups = opening(two_byte ? "AC1032" : "AC1009") + std::vector<Group>{
      str(9, "$MENU"), str(1, "."), str(0, "ENDSEC"), str(0, "SECTION"), str(2, "ENTITIES"),
      str(0, "TEXT"), str(8, "LABELS"), real(10, 2.5, "2.5"), real(20, 0.0, "0.0"),
      real(40, 2.5, "2.5"), str(1, "   Aligned label  "), str(7, "STANDARD"),
      str(0, "ATTRIB"), str(8, "TABLE"), tabbed(1, "\t12.5 kg\t", "^I12.5 kg^I"), str(2, "WEIGHT "), i16(70, 0),
      str(1001, "NOTES"), str(1000, " two  blanks  "), str(1000, "   "), tabbed(1000, "\t", "^I"), str(1000, ""),
      str(0, "TEXT"), str(8, "LABELS"), str(1, " "), str(0, "TEXT"), str(8, "LABELS"), tabbed(1, "\t \t", "^I ^I")};
  if (two_byte) {
    groups = groups + std::vector<Group>{str(0, "MTEXT"), str(5, "2B"), str(330, "1F"), str(100, "AcDbEntity"), str(8, "0"),
                                         str(100, "AcDbMText"), real(10, 0.0, "0.0"), real(20, 0.0, "0.0"),
                                         real(40, 2.5, "2.5"), i16(71, 1)};
    groups = groups + split_note() + std::vector<Group>{str(7, "Standard"), str(1001, "ACAD"), str(1000, " = ")};
  }
  return groups + std::vector<Group>{str(0, "ENDSEC"), str(0, "EOF")};
}

// Text with control characters and carets, in an R2018 drawing: a multi-line MTEXT note and its
// line feeds, a carriage return, a tab, a SUB, carets at the start and the end of values and
// before characters of every kind.
inline std::vector<Group> caret_texts_drawing() {
  return opening("AC1032") + std::vector<Group>{
      str(0, "ENDSEC"), str(0, "SECTION"), str(2, "ENTITIES"),
      str(0, "MTEXT"), str(5, "2B"), str(100, "AcDbEntity"), str(8, "0"), str(100, "AcDbMText"),
      caret_str(1, "this is a Mtext\nwith multiple lines in it", "this is a Mtext^Jwith multiple lines in it"),
      caret_str(3, "\nstarts and ends with a line feed\n", "^Jstarts and ends with a line feed^J"),
      caret_str(1000, "cr\rlf\ntab\tsub\x1a", "cr^Mlf^Jtab^Isub^Z"),
      caret_str(1000, "\x01\x1b\x1e\x1f", "^A^[^^^_"),
      caret_str(1000, "ni ^*+0", "ni ^ *+0"),
      caret_str(1000, "^", "^ "), caret_str(1000, "^^", "^ ^ "), caret_str(1000, "^ ", "^  "),
      caret_str(1000, "^start and end^", "^ start and end^ "),
      caret_str(1000, "^J^@^a^~", "^ J^ @^ a^ ~"),
      str(1000, "no caret, no control character"), str(1000, ""),
      str(0, "ENDSEC"), str(0, "EOF")};
}

// A whole drawing of the tests, named for the trace of a failure.
struct NamedDrawing {
  const char* name;
  Form form;
  std::vector<Group> groups;
};

// The whole drawings of the later releases: R12 in the 1-byte form, R2000, R2007 and R2018 in
// the 2-byte form.
inline std::vector<NamedDrawing> later_drawings() {
  return {{"R12", Form::OneByte, r12_drawing()},
          {"R2000", Form::TwoByte, r2000_drawing()},
          {"R2007", Form::TwoByte, r2007_drawing()},
          {"R12 texts with blanks", Form::OneByte, blank_texts_drawing(Form::OneByte)},
          {"R2018 texts with blanks", Form::TwoByte, blank_texts_drawing(Form::TwoByte)},
          {"R2018 control characters and carets", Form::TwoByte, caret_texts_drawing()}};
}

inline const char* form_name(Form form) {
  switch (form) {
    case Form::Release10: return "release 10";
    case Form::OneByte: return "1-byte codes";
    case Form::TwoByte: return "2-byte codes";
  }
  return "";
}

inline const std::string COMPLETION = "\nConvertion complete.";

// Lines joined with a line end after each.
inline std::string lines(const std::vector<std::string_view>& texts, std::string_view line_end = "\r\n") {
  std::string joined;
  for (std::string_view text : texts) {
    joined += text;
    joined += line_end;
  }
  return joined;
}

// A whole small R2000 drawing written out by hand in both encodings, to hold the composed
// drawings above to.
inline const std::vector<std::string_view> TINY_R2000_LINES = {
    "0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", "AC1015", "9", "$HANDSEED", "5", "2A", "0", "ENDSEC",
    "0", "SECTION", "2", "ENTITIES", "0", "POINT", "5", "29", "100", "EntityData", "8", "0", "100", "PointData",
    "10", "1.5", "20", "-0.5", "30", "0.0", "62", "-2", "90", "65536", "160", "1", "290", "1", "310", "0AFF",
    "1001", "APP", "1071", "-2", "0", "ENDSEC", "0", "EOF"};

inline const std::string TINY_R2000_BYTES = SENTINEL_BYTES + from_hex(R"(
    00 00 'SECTION' 00  02 00 'HEADER' 00  09 00 '$ACADVER' 00  01 00 'AC1015' 00
    09 00 '$HANDSEED' 00  05 00 '2A' 00  00 00 'ENDSEC' 00
    00 00 'SECTION' 00  02 00 'ENTITIES' 00  00 00 'POINT' 00  05 00 '29' 00
    64 00 'EntityData' 00  08 00 '0' 00  64 00 'PointData' 00
    0A 00  00 00 00 00 00 00 F8 3F
    14 00  00 00 00 00 00 00 E0 BF
    1E 00  00 00 00 00 00 00 00 00
    3E 00  FE FF
    5A 00  00 00 01 00
    A0 00  01 00 00 00 00 00 00 00
    22 01  01
    36 01  02 0A FF
    E9 03  'APP' 00
    2F 04  FE FF FF FF
    00 00 'ENDSEC' 00  00 00 'EOF' 00)");

// The same for R12, with extended data and the escaped codes.
inline const std::vector<std::string_view> TINY_R12_LINES = {
    "0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", "AC1009", "0", "ENDSEC",
    "0", "SECTION", "2", "ENTITIES", "0", "LINE", "8", "0", "10", "1.5", "62", "-2",
    "1001", "APP", "1002", "{", "1040", "-0.5", "1070", "7", "1071", "-2", "1004", "0AFF", "1002", "}",
    "255", "X", "0", "ENDSEC", "0", "EOF"};

inline const std::string TINY_R12_BYTES = SENTINEL_BYTES + from_hex(R"(
    00 'SECTION' 00  02 'HEADER' 00  09 '$ACADVER' 00  01 'AC1009' 00
    00 'ENDSEC' 00  00 'SECTION' 00  02 'ENTITIES' 00
    00 'LINE' 00  08 '0' 00
    0A  00 00 00 00 00 00 F8 3F
    3E  FE FF
    FF E9 03  'APP' 00
    FF EA 03  '{' 00
    FF 10 04  00 00 00 00 00 00 E0 BF
    FF 2E 04  07 00
    FF 2F 04  FE FF FF FF
    FF EC 03  02 0A FF
    FF EA 03  '}' 00
    FF FF 00  'X' 00
    00 'ENDSEC' 00  00 'EOF' 00)");

// Opens a FIFO for writing once its reader has opened it; gives up (-1) when `reader_ended`
// is set first, so that a program that fails before opening its input leaves no writer
// blocked. Writes to a reader that went away fail with EPIPE instead of ending the test.
inline int open_fifo_for_writing(const std::string& fifo, const std::atomic<bool>& reader_ended) {
  std::signal(SIGPIPE, SIG_IGN);
  for (;;) {
    const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) {
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
      return fd;
    }
    if (reader_ended) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// A run whose input is a FIFO that its writer keeps open after the last byte: the program has
// to end on what the drawing says, not on the end of its input.
struct HeldOpenRun {
  ProgramRun run;
  std::string output;
  bool writer_closed_by_guard = false;  // the program was still running 20 s after the last byte
};

inline HeldOpenRun run_with_writer_held_open(const std::string& program, std::string_view bytes) {
  TempDir dir;
  const std::string fifo = dir.file("pipe");
  const std::string out = dir.file("out");
  if (::mkfifo(fifo.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
  HeldOpenRun result;
  std::mutex mutex;
  std::condition_variable ended;
  std::atomic<bool> program_ended = false;
  std::thread writer([&] {
    const int fd = open_fifo_for_writing(fifo, program_ended);
    if (fd < 0) return;
    for (std::size_t at = 0; at < bytes.size();) {
      const ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
      if (n <= 0) break;
      at += static_cast<std::size_t>(n);
    }
    // A hang guard only: the end of the input lets a program that waits for it finish.
    std::unique_lock lock(mutex);
    if (!ended.wait_for(lock, std::chrono::seconds(20), [&] { return program_ended.load(); })) result.writer_closed_by_guard = true;
    ::close(fd);
  });
  result.run = run_program(program, {fifo, out});
  {
    std::lock_guard lock(mutex);
    program_ended = true;
  }
  ended.notify_all();
  writer.join();
  result.output = read_file(out);
  return result;
}

}  // namespace forms
