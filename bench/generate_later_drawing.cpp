// generate_later_drawing OUT MEGABYTES [SEED]: composes a realistic ASCII drawing of about
// MEGABYTES (10^6 bytes) in the 2-byte form of the later releases, for the benchmarks.
//
// The drawing opens with 0 SECTION, 2 HEADER, 9 $ACADVER, 1 AC1015, so both programs take it
// in the 2-byte form. It looks like a site plan of a few kilometres drawn by a later release:
// header variables of every kind; LTYPE, LAYER and STYLE tables whose records carry handles
// (5), owner handles (330) and subclass markers (100); a BLOCKS section; an ENTITIES section of
// mostly LINE, CIRCLE, ARC, LWPOLYLINE (90: a 32-bit vertex count), TEXT and INSERT, with
// lineweights (370), now and then extended data (1001, 1000, 1040, 1070, 1071), proxy graphics
// (92 or 160 byte counts and 310 chunks of up to 254 bytes, written as up to 508 hex digits) and
// a HATCH; some texts in UTF-8; and an OBJECTS section of dictionaries and XRECORDs (290
// booleans, 160 64-bit integers, 310 chunks). Every real is written in full precision, as the
// later releases hold them: the shortest text that reads back to the same double (15 to 17
// significant digits for most coordinates, 12345.678901234567), with ".0" added to a text of
// digits only. Codes are right-aligned in three columns ("  0", " 10", "330") and every line
// ends with CR LF. The same seed always gives the same drawing: the random numbers come from
// std::mt19937_64 and are turned into values here, not by the library's distributions.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "bench/generator_arguments.h"

namespace {

constexpr double SITE_ORIGIN_X = 10000.0;
constexpr double SITE_ORIGIN_Y = 20000.0;
constexpr double SITE_SIZE = 4000.0;  // metres
constexpr double PI = 3.14159265358979323846;

// The share of the drawing's bytes that the OBJECTS section takes at the end.
constexpr double OBJECTS_SHARE = 0.02;

// Lines are gathered in memory and written out in blocks of about this many bytes.
constexpr std::size_t FLUSH_BYTES = 1 << 20;

class Random {
 public:
  explicit Random(std::uint64_t seed) : engine_(seed) {}

  // Uniform in [0, 1): the top 53 bits of one draw.
  double unit() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }
  double uniform(double low, double high) { return low + (high - low) * unit(); }
  // Uniform in [0, count).
  int pick(int count) { return static_cast<int>(unit() * count); }
  bool chance(double p) { return unit() < p; }
  std::uint64_t bits() { return engine_(); }

  // A coordinate of the site, computed, so every bit of the double is in use.
  double coordinate(double origin) { return origin + uniform(0.0, SITE_SIZE); }

  // A magnitude anywhere from 1e-6 to 1e9, of either sign.
  double any_magnitude() {
    const double value = std::pow(10.0, uniform(-6.0, 9.0));
    return chance(0.5) ? -value : value;
  }

 private:
  std::mt19937_64 engine_;
};

class DrawingText {
 public:
  explicit DrawingText(std::FILE* file) : file_(file) { text_.reserve(FLUSH_BYTES + 4096); }

  long long size() const { return written_ + static_cast<long long>(text_.size()); }

  void code(int code) {
    char digits[8];
    const char* end = std::to_chars(digits, digits + sizeof digits, code).ptr;
    const auto length = static_cast<std::size_t>(end - digits);
    if (length < 3) text_.append(3 - length, ' ');
    text_.append(digits, length);
    line_end();
  }

  void string(int group_code, std::string_view value) {
    code(group_code);
    text_.append(value);
    line_end();
  }

  void integer(int group_code, long long value) {
    code(group_code);
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    text_.append(digits, static_cast<std::size_t>(end - digits));
    line_end();
  }

  // The shortest text that reads back to the same double; ".0" after a text of digits only.
  void real(int group_code, double value) {
    code(group_code);
    char digits[40];
    const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    const std::string_view text(digits, static_cast<std::size_t>(end - digits));
    text_.append(text);
    if (text.find_first_not_of("-0123456789") == std::string_view::npos) text_.append(".0");
    line_end();
  }

  void point(int x_code, double x, double y) {
    real(x_code, x);
    real(x_code + 10, y);
  }

  void point(int x_code, double x, double y, double z) {
    point(x_code, x, y);
    real(x_code + 20, z);
  }

  // The bytes as pairs of uppercase hexadecimal digits.
  void chunk(int group_code, const std::vector<std::uint8_t>& bytes) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    code(group_code);
    for (std::uint8_t byte : bytes) {
      text_.push_back(HEX[byte >> 4]);
      text_.push_back(HEX[byte & 0xf]);
    }
    line_end();
  }

  // Writes out what is gathered once a block's worth is there, or everything when `all`.
  bool flush(bool all = false) {
    if (text_.size() < FLUSH_BYTES && !all) return true;
    const bool ok = std::fwrite(text_.data(), 1, text_.size(), file_) == text_.size();
    written_ += static_cast<long long>(text_.size());
    text_.clear();
    return ok;
  }

 private:
  void line_end() { text_.append("\r\n"); }

  std::FILE* file_;
  std::string text_;
  long long written_ = 0;
};

// Handles are hexadecimal numbers, given out in order.
class Handles {
 public:
  std::string next() { return text(next_++); }
  static std::string text(std::uint64_t handle) {
    char digits[20];
    const char* end = std::to_chars(digits, digits + sizeof digits, handle, 16).ptr;
    std::string out(digits, static_cast<std::size_t>(end - digits));
    for (char& c : out) {
      if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
  }

 private:
  std::uint64_t next_ = 0x20;
};

// The handles of the records that everything else points to.
constexpr std::uint64_t MODEL_SPACE_RECORD = 0x1F;
constexpr std::uint64_t ROOT_DICTIONARY = 0xC;
constexpr std::uint64_t PLOT_STYLE_NORMAL = 0xF;
constexpr std::uint64_t FIRST_BLOCK_RECORD = 0x1B;  // one for each of BLOCK_NAMES

struct Linetype {
  const char* name;
  const char* description;
  std::vector<double> dashes;
};

const std::vector<Linetype>& linetypes() {
  static const std::vector<Linetype> list = {
      {"ByBlock", "", {}},
      {"ByLayer", "", {}},
      {"Continuous", "Solid line", {}},
      {"DASHED", "Dashed __ __ __ __ __ __ __ __ __ __ __ __ __ _", {0.5, -0.25}},
      {"HIDDEN", "Hidden __ __ __ __ __ __ __ __ __ __ __ __ __ __", {0.25, -0.125}},
      {"CENTER", "Center ____ _ ____ _ ____ _ ____ _ ____ _ ____", {1.25, -0.25, 0.25, -0.25}},
      {"PHANTOM", "Phantom ______  __  __  ______  __  __  ______",
       {1.25, -0.25, 0.25, -0.25, 0.25, -0.25}},
      {"DOT", "Dot . . . . . . . . . . . . . . . . . . . . . . . .", {0.0, -0.25}},
  };
  return list;
}

const std::vector<std::string>& layer_names() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out = {"0", "Defpoints"};
    const char* disciplines[] = {"A-WALL", "A-DOOR", "A-GLAZ", "C-ROAD", "C-CURB", "C-TOPO",
                                 "E-LITE", "L-PLNT", "P-SANR", "S-GRID", "V-SITE", "G-ANNO"};
    for (const char* discipline : disciplines) {
      for (int i = 1; i <= 3; ++i) out.push_back(std::string(discipline) + "-" + std::to_string(i));
    }
    // Layer names of later releases may hold any character.
    out.push_back("Façade-Ansicht");
    out.push_back("Straßenbeleuchtung");
    out.push_back("給排水-平面");
    return out;
  }();
  return names;
}

const char* const BLOCK_NAMES[] = {"DOOR", "TREE", "SURVEY-POINT"};

// The lineweights a drawing may hold, in hundredths of a millimetre; -1 by layer, -2 by block,
// -3 the default.
constexpr int LINEWEIGHTS[] = {-3, -2, -1, 0, 5, 9, 13, 15, 18, 20, 25, 30, 35, 40, 50, 53,
                               60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211};

class Drawing {
 public:
  Drawing(DrawingText& out, Random& random, long long target)
      : out_(out), random_(random), target_(target) {}

  void write() {
    write_header();
    write_tables();
    write_blocks();
    write_entities();
    write_objects();
    out_.string(0, "EOF");
  }

 private:
  void write_header() {
    out_.string(0, "SECTION");
    out_.string(2, "HEADER");
    out_.string(9, "$ACADVER");
    out_.string(1, "AC1015");
    out_.string(9, "$ACADMAINTVER");
    out_.integer(70, 20);
    out_.string(9, "$DWGCODEPAGE");
    out_.string(3, "ANSI_1252");
    out_.string(9, "$INSBASE");
    out_.point(10, 0.0, 0.0, 0.0);
    out_.string(9, "$EXTMIN");
    out_.point(10, SITE_ORIGIN_X, SITE_ORIGIN_Y, -12.345678901234567);
    out_.string(9, "$EXTMAX");
    out_.point(10, SITE_ORIGIN_X + SITE_SIZE, SITE_ORIGIN_Y + SITE_SIZE, 412.98765432109876);
    out_.string(9, "$LIMMIN");
    out_.point(10, SITE_ORIGIN_X, SITE_ORIGIN_Y);
    out_.string(9, "$LIMMAX");
    out_.point(10, SITE_ORIGIN_X + SITE_SIZE, SITE_ORIGIN_Y + SITE_SIZE);
    out_.string(9, "$ORTHOMODE");
    out_.integer(70, 0);
    out_.string(9, "$LTSCALE");
    out_.real(40, 1.0);
    out_.string(9, "$TEXTSIZE");
    out_.real(40, 2.5);
    out_.string(9, "$TEXTSTYLE");
    out_.string(7, "Standard");
    out_.string(9, "$CLAYER");
    out_.string(8, "0");
    out_.string(9, "$CELTYPE");
    out_.string(6, "ByLayer");
    out_.string(9, "$CECOLOR");
    out_.integer(62, 256);
    out_.string(9, "$TDCREATE");
    out_.real(40, 2460321.4371805556);
    out_.string(9, "$TDUPDATE");
    out_.real(40, 2460673.6922453704);
    out_.string(9, "$TDINDWG");
    out_.real(40, 0.3385185185185185);
    out_.string(9, "$HANDSEED");
    out_.string(5, Handles::text(static_cast<std::uint64_t>(target_ / 16 + 0x10000)));
    out_.string(9, "$MEASUREMENT");
    out_.integer(70, 1);
    out_.string(9, "$CELWEIGHT");
    out_.integer(370, -1);
    out_.string(9, "$ENDCAPS");
    out_.integer(280, 0);
    out_.string(9, "$LWDISPLAY");
    out_.integer(290, 0);
    out_.string(9, "$XEDIT");
    out_.integer(290, 1);
    out_.string(9, "$PSTYLEMODE");
    out_.integer(290, 1);
    out_.string(9, "$INSUNITS");
    out_.integer(70, 6);
    out_.string(9, "$FINGERPRINTGUID");
    out_.string(2, "{8F3C2E71-5A0B-4D6E-9C14-2B7A90E5D3F1}");
    out_.string(9, "$VERSIONGUID");
    out_.string(2, "{FAEB1C32-E019-11D5-929B-00C0DF256EC4}");
    out_.string(0, "ENDSEC");
  }

  void begin_table(std::string_view name, std::uint64_t handle, int count) {
    out_.string(0, "TABLE");
    out_.string(2, name);
    out_.string(5, Handles::text(handle));
    out_.string(330, "0");
    out_.string(100, "AcDbSymbolTable");
    out_.integer(70, count);
  }

  void begin_record(std::string_view type, std::uint64_t table, std::string_view subclass) {
    out_.string(0, type);
    out_.string(5, handles_.next());
    out_.string(330, Handles::text(table));
    out_.string(100, "AcDbSymbolTableRecord");
    out_.string(100, subclass);
  }

  void write_tables() {
    out_.string(0, "SECTION");
    out_.string(2, "TABLES");

    constexpr std::uint64_t LTYPE_TABLE = 5;
    begin_table("LTYPE", LTYPE_TABLE, static_cast<int>(linetypes().size()));
    for (const Linetype& linetype : linetypes()) {
      begin_record("LTYPE", LTYPE_TABLE, "AcDbLinetypeTableRecord");
      out_.string(2, linetype.name);
      out_.integer(70, 0);
      out_.string(3, linetype.description);
      out_.integer(72, 65);
      out_.integer(73, static_cast<long long>(linetype.dashes.size()));
      double total = 0.0;
      for (double dash : linetype.dashes) total += std::fabs(dash);
      out_.real(40, total);
      for (double dash : linetype.dashes) {
        out_.real(49, dash);
        out_.integer(74, 0);
      }
    }
    out_.string(0, "ENDTAB");

    constexpr std::uint64_t LAYER_TABLE = 2;
    const auto& layers = layer_names();
    begin_table("LAYER", LAYER_TABLE, static_cast<int>(layers.size()));
    for (std::size_t i = 0; i < layers.size(); ++i) {
      begin_record("LAYER", LAYER_TABLE, "AcDbLayerTableRecord");
      out_.string(2, layers[i]);
      out_.integer(70, random_.chance(0.1) ? 4 : 0);
      out_.integer(62, 1 + random_.pick(255));
      out_.string(6, i % 4 == 0 ? linetypes()[3 + i % 5].name : "Continuous");
      if (layers[i] == "Defpoints") out_.integer(290, 0);
      out_.integer(370, LINEWEIGHTS[random_.pick(static_cast<int>(std::size(LINEWEIGHTS)))]);
      out_.string(390, Handles::text(PLOT_STYLE_NORMAL));
    }
    out_.string(0, "ENDTAB");

    constexpr std::uint64_t STYLE_TABLE = 3;
    begin_table("STYLE", STYLE_TABLE, 2);
    write_style("Standard", 0.0, 1.0, 2.5, "txt");
    write_style("Annotation", 1.8, 0.8, 1.8, "romans.shx");
    out_.string(0, "ENDTAB");

    out_.string(0, "ENDSEC");
  }

  void write_style(std::string_view name, double height, double width, double last_height,
                   std::string_view font) {
    begin_record("STYLE", 3, "AcDbTextStyleTableRecord");
    out_.string(2, name);
    out_.integer(70, 0);
    out_.real(40, height);
    out_.real(41, width);
    out_.real(50, 0.0);
    out_.integer(71, 0);
    out_.real(42, last_height);
    out_.string(3, font);
    out_.string(4, "");
  }

  // The groups every entity opens with; `owner` is the block record that holds it.
  void begin_entity(std::string_view type, std::uint64_t owner) {
    out_.string(0, type);
    out_.string(5, handles_.next());
    out_.string(330, Handles::text(owner));
    out_.string(100, "AcDbEntity");
    const auto& layers = layer_names();
    out_.string(8, layers[static_cast<std::size_t>(random_.pick(static_cast<int>(layers.size())))]);
    if (random_.chance(0.1)) out_.string(6, linetypes()[3 + random_.pick(5)].name);
    if (random_.chance(0.2)) out_.integer(62, 1 + random_.pick(255));
    if (random_.chance(0.3)) {
      out_.integer(370, LINEWEIGHTS[random_.pick(static_cast<int>(std::size(LINEWEIGHTS)))]);
    }
    if (random_.chance(0.01)) write_proxy_graphics();
  }

  // Graphics a producer keeps for an application that does not know the entity: a byte count
  // (92, or 160 as a 64-bit integer) and the bytes as 310 chunks of up to 254 bytes.
  void write_proxy_graphics() {
    const int size = 16 + random_.pick(1200);
    if (random_.chance(0.5)) {
      out_.integer(92, size);
    } else {
      out_.integer(160, size);
    }
    for (int left = size; left > 0;) {
      const int part = std::min(left, random_.chance(0.5) ? 254 : 1 + random_.pick(254));
      out_.chunk(310, graphics_bytes(part));
      left -= part;
    }
  }

  // Bytes such as a stream of little-endian numbers holds: many zeros and small values.
  std::vector<std::uint8_t> graphics_bytes(int count) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count));
    for (std::uint8_t& byte : bytes) {
      const std::uint64_t draw = random_.bits();
      byte = (draw & 3) == 0 ? 0 : static_cast<std::uint8_t>(draw >> 8);
    }
    return bytes;
  }

  void write_extended_data() {
    out_.string(1001, "SITE_SURVEY");
    out_.string(1000, random_.chance(0.8) ? "surveyed" : "Vermessung geprüft – Lage ±2 cm");
    if (random_.chance(0.5)) out_.real(1040, random_.uniform(-20.0, 400.0));
    out_.integer(1070, random_.pick(32768));
    if (random_.chance(0.5)) out_.integer(1071, static_cast<long long>(random_.bits() >> 33));
    if (random_.chance(0.2)) {
      out_.string(1002, "{");
      write_site_point(1010);
      if (random_.chance(0.3)) out_.chunk(1004, graphics_bytes(1 + random_.pick(127)));
      out_.string(1002, "}");
    }
  }

  // A point of the site at a height of the terrain.
  void write_site_point(int x_code) {
    const double x = random_.coordinate(SITE_ORIGIN_X);
    const double y = random_.coordinate(SITE_ORIGIN_Y);
    out_.point(x_code, x, y, random_.uniform(-20.0, 400.0));
  }

  void write_line(std::uint64_t owner, double x, double y, double dx, double dy) {
    begin_entity("LINE", owner);
    out_.string(100, "AcDbLine");
    out_.point(10, x, y, 0.0);
    out_.point(11, x + dx, y + dy, 0.0);
  }

  void write_circle(std::uint64_t owner, double x, double y, double radius) {
    begin_entity("CIRCLE", owner);
    out_.string(100, "AcDbCircle");
    out_.point(10, x, y, 0.0);
    out_.real(40, radius);
  }

  void write_arc(std::uint64_t owner, double x, double y, double radius, double start, double end) {
    begin_entity("ARC", owner);
    out_.string(100, "AcDbCircle");
    out_.point(10, x, y, 0.0);
    out_.real(40, radius);
    out_.string(100, "AcDbArc");
    out_.real(50, start);
    out_.real(51, end);
  }

  void write_blocks() {
    out_.string(0, "SECTION");
    out_.string(2, "BLOCKS");
    std::uint64_t record = FIRST_BLOCK_RECORD;
    for (const char* name : BLOCK_NAMES) {
      out_.string(0, "BLOCK");
      out_.string(5, handles_.next());
      out_.string(330, Handles::text(record));
      out_.string(100, "AcDbEntity");
      out_.string(8, "0");
      out_.string(100, "AcDbBlockBegin");
      out_.string(2, name);
      out_.integer(70, 0);
      out_.point(10, 0.0, 0.0, 0.0);
      out_.string(3, name);
      out_.string(1, "");
      if (name == std::string_view("DOOR")) {
        write_line(record, 0.0, 0.0, 0.9, 0.0);
        write_arc(record, 0.0, 0.0, 0.9, 0.0, 90.0);
      } else {
        write_circle(record, 0.0, 0.0, name == std::string_view("TREE") ? 2.5 : 0.25);
        write_circle(record, 0.0, 0.0, 0.3);
      }
      out_.string(0, "ENDBLK");
      out_.string(5, handles_.next());
      out_.string(330, Handles::text(record));
      out_.string(100, "AcDbEntity");
      out_.string(8, "0");
      out_.string(100, "AcDbBlockEnd");
      ++record;
    }
    out_.string(0, "ENDSEC");
  }

  void write_lwpolyline() {
    begin_entity("LWPOLYLINE", MODEL_SPACE_RECORD);
    out_.string(100, "AcDbPolyline");
    const int vertices = 2 + random_.pick(40);
    out_.integer(90, vertices);
    out_.integer(70, random_.chance(0.3) ? 1 : 0);
    const bool wide = random_.chance(0.2);
    if (wide) out_.real(43, random_.uniform(0.0, 2.0));
    if (random_.chance(0.1)) out_.real(38, random_.uniform(-20.0, 400.0));
    double x = random_.coordinate(SITE_ORIGIN_X);
    double y = random_.coordinate(SITE_ORIGIN_Y);
    for (int i = 0; i < vertices; ++i) {
      out_.point(10, x, y);
      if (random_.chance(0.15)) out_.real(42, random_.any_magnitude());
      x += random_.uniform(-50.0, 50.0);
      y += random_.uniform(-50.0, 50.0);
    }
  }

  std::string label() {
    static const char* const words[] = {"Plot",          "Drain",      "Manhole",   "Kerb",
                                        "Footpath",      "Retaining wall",        "Gate",
                                        "Schacht",       "Bordstein",  "Böschung",  "Einfahrt",
                                        "排水管",        "Réseau d’eau"};
    std::string text = words[random_.pick(static_cast<int>(std::size(words)))];
    text += ' ';
    text += std::to_string(1 + random_.pick(9999));
    if (random_.chance(0.02)) {
      // A long note, as survey remarks and title blocks have.
      while (text.size() < 300) {
        text += " – existing services to be located by hand before excavation";
      }
    }
    return text;
  }

  void write_text() {
    begin_entity("TEXT", MODEL_SPACE_RECORD);
    out_.string(100, "AcDbText");
    const double x = random_.coordinate(SITE_ORIGIN_X);
    const double y = random_.coordinate(SITE_ORIGIN_Y);
    out_.point(10, x, y, 0.0);
    out_.real(40, random_.chance(0.5) ? 1.8 : 2.5);
    out_.string(1, label());
    if (random_.chance(0.4)) out_.real(50, random_.uniform(0.0, 360.0));
    if (random_.chance(0.5)) out_.string(7, "Annotation");
    const int justification = random_.pick(3);
    if (justification != 0) {
      out_.integer(72, justification);
      out_.point(11, x + random_.uniform(0.0, 20.0), y, 0.0);
    }
    out_.string(100, "AcDbText");
  }

  void write_insert() {
    begin_entity("INSERT", MODEL_SPACE_RECORD);
    out_.string(100, "AcDbBlockReference");
    const int block = random_.pick(3);
    out_.string(2, BLOCK_NAMES[block]);
    const double x = random_.coordinate(SITE_ORIGIN_X);
    const double y = random_.coordinate(SITE_ORIGIN_Y);
    out_.point(10, x, y, block == 2 ? random_.uniform(-20.0, 400.0) : 0.0);
    if (block == 1) {
      const double scale = random_.uniform(0.5, 3.0);
      out_.real(41, scale);
      out_.real(42, scale);
      out_.real(43, scale);
    }
    out_.real(50, random_.uniform(0.0, 360.0));
  }

  void write_hatch() {
    begin_entity("HATCH", MODEL_SPACE_RECORD);
    out_.string(100, "AcDbHatch");
    out_.point(10, 0.0, 0.0, 0.0);
    out_.point(210, 0.0, 0.0, 1.0);
    const bool solid = random_.chance(0.5);
    out_.string(2, solid ? "SOLID" : "ANSI31");
    out_.integer(70, solid ? 1 : 0);
    out_.integer(71, 0);
    out_.integer(91, 1);
    out_.integer(92, 3);
    out_.integer(72, 0);
    out_.integer(73, 1);
    const int vertices = 3 + random_.pick(8);
    out_.integer(93, vertices);
    const double x = random_.coordinate(SITE_ORIGIN_X);
    const double y = random_.coordinate(SITE_ORIGIN_Y);
    const double radius = random_.uniform(1.0, 30.0);
    for (int i = 0; i < vertices; ++i) {
      const double angle = 2.0 * PI * i / vertices;
      out_.point(10, x + radius * std::cos(angle), y + radius * std::sin(angle));
    }
    out_.integer(97, 0);
    out_.integer(75, 1);
    out_.integer(76, 1);
    if (!solid) {
      out_.real(52, 0.0);
      out_.real(41, random_.uniform(0.5, 5.0));
      out_.integer(77, 0);
      out_.integer(78, 1);
      out_.real(53, 45.0);
      out_.real(43, 0.0);
      out_.real(44, 0.0);
      out_.real(45, -0.0883883476483184);
      out_.real(46, 0.0883883476483184);
      out_.integer(79, 0);
    }
    out_.integer(98, 0);
    if (solid && random_.chance(0.5)) {
      // A gradient fill.
      out_.integer(450, 1);
      out_.integer(451, 0);
      out_.integer(452, 0);
      out_.integer(453, 2);
      out_.real(460, random_.uniform(0.0, 2.0 * PI));
      out_.real(461, 0.0);
      out_.real(462, random_.unit());
      out_.real(463, 0.0);
      out_.integer(421, static_cast<long long>(random_.bits() >> 40));
      out_.real(463, 1.0);
      out_.integer(421, static_cast<long long>(random_.bits() >> 40));
      out_.string(470, "LINEAR");
    }
  }

  void write_point() {
    // A marker far from the site or very close to the origin: reals of every magnitude.
    begin_entity("POINT", MODEL_SPACE_RECORD);
    out_.string(100, "AcDbPoint");
    const double x = random_.any_magnitude();
    const double y = random_.any_magnitude();
    out_.point(10, x, y, random_.any_magnitude());
  }

  void write_one_entity() {
    // Each value is drawn in a statement of its own: the order in which a call's arguments are
    // evaluated differs between compilers, and the drawing must not.
    const double kind = random_.uniform(0.0, 100.0);
    if (kind < 36.0) {
      const double x = random_.coordinate(SITE_ORIGIN_X);
      const double y = random_.coordinate(SITE_ORIGIN_Y);
      const double dx = random_.uniform(-100.0, 100.0);
      write_line(MODEL_SPACE_RECORD, x, y, dx, random_.uniform(-100.0, 100.0));
    } else if (kind < 48.0) {
      const double x = random_.coordinate(SITE_ORIGIN_X);
      const double y = random_.coordinate(SITE_ORIGIN_Y);
      write_circle(MODEL_SPACE_RECORD, x, y, random_.uniform(0.05, 40.0));
    } else if (kind < 60.0) {
      const double start = random_.uniform(0.0, 360.0);
      const double x = random_.coordinate(SITE_ORIGIN_X);
      const double y = random_.coordinate(SITE_ORIGIN_Y);
      const double radius = random_.uniform(0.1, 250.0);
      write_arc(MODEL_SPACE_RECORD, x, y, radius, start,
                std::fmod(start + random_.uniform(1.0, 359.0), 360.0));
    } else if (kind < 78.0) {
      write_lwpolyline();
    } else if (kind < 89.0) {
      write_text();
    } else if (kind < 95.0) {
      write_insert();
    } else if (kind < 97.0) {
      write_hatch();
    } else {
      write_point();
    }
    if (random_.chance(0.05)) write_extended_data();
  }

  void write_entities() {
    out_.string(0, "SECTION");
    out_.string(2, "ENTITIES");
    const auto entities_end =
        static_cast<long long>(static_cast<double>(target_) * (1.0 - OBJECTS_SHARE));
    while (out_.size() < entities_end) {
      write_one_entity();
      out_.flush();
    }
    out_.string(0, "ENDSEC");
  }

  // A root dictionary, and XRECORDs of survey data until the drawing has its size.
  void write_objects() {
    out_.string(0, "SECTION");
    out_.string(2, "OBJECTS");
    out_.string(0, "DICTIONARY");
    out_.string(5, Handles::text(ROOT_DICTIONARY));
    out_.string(330, "0");
    out_.string(100, "AcDbDictionary");
    out_.integer(281, 1);
    out_.string(3, "SURVEY_RECORDS");
    out_.string(350, "D");
    out_.string(0, "DICTIONARY");
    out_.string(5, "D");
    out_.string(330, Handles::text(ROOT_DICTIONARY));
    out_.string(100, "AcDbDictionary");
    out_.integer(281, 1);
    int record = 0;
    while (out_.size() < target_) {
      out_.string(0, "XRECORD");
      out_.string(5, handles_.next());
      out_.string(330, "D");
      out_.string(100, "AcDbXrecord");
      out_.integer(280, 1);
      out_.string(1, "Station " + std::to_string(++record));
      write_site_point(10);
      out_.real(40, random_.any_magnitude());
      out_.integer(70, random_.pick(100));
      out_.integer(90, static_cast<long long>(random_.bits() >> 33));
      const auto magnitude = static_cast<long long>(random_.bits() >> 1);
      out_.integer(160, random_.chance(0.5) ? magnitude : -magnitude);
      out_.integer(290, random_.chance(0.5) ? 1 : 0);
      out_.integer(290, random_.chance(0.5) ? 1 : 0);
      if (random_.chance(0.3)) out_.chunk(310, graphics_bytes(1 + random_.pick(254)));
      out_.string(300, random_.chance(0.5) ? "levelled" : "géométrie vérifiée");
      out_.flush();
    }
    out_.string(0, "ENDSEC");
  }

  DrawingText& out_;
  Random& random_;
  long long target_;
  Handles handles_;
};

}  // namespace

int main(int argc, char** argv) {
  GeneratorArguments arguments;
  if (!read_generator_arguments(argc, argv, "generate_later_drawing", arguments)) return 2;
  const char* name = arguments.output;
  std::FILE* file = std::fopen(name, "wb");
  if (file == nullptr) {
    std::perror(name);
    return 1;
  }
  DrawingText out(file);
  Random random(arguments.seed);
  Drawing(out, random, arguments.target_bytes).write();
  const bool written = out.flush(true);
  if (std::fclose(file) != 0 || !written) {
    std::perror(name);
    return 1;
  }
  return 0;
}
