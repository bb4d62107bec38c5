// The loop that converts the groups whose lines the first pass found in place, held against the
// plain whole-input reading: drawings of every form whose code and value lines take every shape
// the group reader trims or reads by the whole rules (blanks and tabs around them, signs, five
// digits, reals of six decimals and of others, carets, comments, chunks, lone carriage returns
// and NULs that stop the quick reading), in buffers so small that groups cross the marked parts
// and the windows at every place, and large enough that the output is written out in between.
// Cut anywhere, a drawing must give the report, at the line, that the plain reading gives.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "convert/files/long_values.h"
#include "convert/release_forms/group_encoding.h"
#include "dxfconvert/conversion.h"
#include "library/settings_conversion.h"
#include "tests/support/conversion_as_reference.h"
#include "tests/support/reference_conversion.h"
#include "tests/support/temp_dir.h"

namespace {

using dxfconvert::ConversionOptions;
using dxfconvert::ConversionResult;
using dxfconvert::Direction;

// Makes a drawing of `groups` random groups in `form`, each line ending in LF, CR LF or either.
class DrawingMaker {
 public:
  enum class Ends { LineFeeds, CarriageReturns, Mixed };
  DrawingMaker(ReleaseForm form, Ends ends, std::uint64_t seed) : form_(form), ends_(ends), random_(seed) {}

  std::string make(std::size_t groups) {
    std::string text;
    if (form_ == ReleaseForm::OneByteCodes) text = group("0", "SECTION") + group("2", "HEADER") + group("9", "$ACADVER") + group("1", "AC1009");
    if (form_ == ReleaseForm::TwoByteCodes) text = group("0", "SECTION") + group("2", "HEADER") + group("9", "$ACADVER") + group("1", "AC1027");
    for (std::size_t i = 0; i < groups; ++i) {
      const std::uint16_t code = pick_code();
      // "EOF" ends a drawing only in a group of an end code.
      const bool eof_text = form_ != ReleaseForm::Release10 && code > 9 && random_() % 16 == 0;
      text += group(code_line(code), eof_text ? "EOF" : value_line(kind_in_form(form_, code)));
    }
    return text + group("  0", "EOF") + group("  1", "after the end");
  }

 private:
  std::string line_end() {
    switch (ends_) {
      case Ends::LineFeeds: return "\n";
      case Ends::CarriageReturns: return "\r\n";
      case Ends::Mixed: break;
    }
    return random_() % 2 ? "\r\n" : "\n";
  }
  std::string group(const std::string& code, const std::string& value) { return code + line_end() + value + line_end(); }
  template <typename T>
  const T& any(const std::vector<T>& choices) { return choices[random_() % choices.size()]; }

  std::uint16_t pick_code() {
    if (form_ == ReleaseForm::Release10) return any<std::uint16_t>({0, 1, 5, 8, 9, 10, 20, 38, 40, 62, 70, 72, 210, 255, 999, 1071});
    return any<std::uint16_t>({0, 1, 2, 5, 8, 10, 20, 40, 62, 70, 90, 100, 160, 290, 310, 330, 999, 1000, 1071});
  }

  // Most code lines right-aligned as the drawings' writers make them; some of every other
  // shape the reader takes.
  std::string code_line(std::uint16_t code) {
    const std::string digits = std::to_string(code);
    switch (random_() % 12) {
      case 0: return digits + "  ";
      case 1: return "\t" + digits;
      case 2: return "00" + digits;
      case 3: return " +" + digits;
      case 4: return std::string(random_() % 9, ' ') + digits;
      case 5: return digits + " x";
      default: return std::string(digits.size() < 3 ? 3 - digits.size() : 0, ' ') + digits;
    }
  }

  std::string value_line(ValueKind kind) {
    const int shape = static_cast<int>(random_() % 10);
    switch (kind) {
      case ValueKind::String:
        return any<std::string>({"LINE", "", "  TREE  ", "\tBYLAYER", "a\tb", "^J^ x^", "with\rreturn", std::string("nul\0cut", 7),
                                 std::string(shape * 9, 'w'), "EOFX", "ends in blank "});
      case ValueKind::Real: {
        char text[64];
        const double v = (static_cast<double>(random_() % 2000000001) - 1e9) / 1e3;
        if (shape < 6) std::snprintf(text, sizeof text, "%.6f", v);
        else if (shape == 6) std::snprintf(text, sizeof text, " %.3f ", v);
        else if (shape == 7) std::snprintf(text, sizeof text, "%.17g", v * 1e-9);
        else if (shape == 8) std::snprintf(text, sizeof text, "1e%d", static_cast<int>(random_() % 700));
        else std::snprintf(text, sizeof text, "123456789.123456");
        return text;
      }
      case ValueKind::Chunk:
        return any<std::string>({"0aFF10", "", " 0a ", "0a1", "zz"});
      default:
        return any<std::string>({"256", "     1", "-1", " 7 ", "0", "65537", "12345", "\t3", "+9", "x", "99999999999"});
    }
  }

  ReleaseForm form_;
  Ends ends_;
  std::mt19937_64 random_;
};

ConversionOptions one_thread() {
  ConversionOptions options;
  options.direction = Direction::AsciiToBinary;
  options.threads = 1;
  return options;
}

void expect_converted_as_reference(const std::string& input, const TempDir& dir, const ConversionSettings& settings = {}) {
  write_file(dir.file("in"), input);
  const ConversionResult result =
      dxfconvert::convert_file(dir.file("in").c_str(), dir.file("out").c_str(), one_thread(), settings);
  expect_as_reference(expected_ascii_to_binary(input), result, read_file(dir.file("out")));
}

struct Shape {
  ReleaseForm form;
  DrawingMaker::Ends ends;
};

class MarkedGroups : public testing::TestWithParam<Shape> {};

// Input buffers of a few hundred bytes to more than the marked part, and the default one.
TEST_P(MarkedGroups, ConvertAsThePlainReadingInEveryBuffer) {
  const std::string input = DrawingMaker(GetParam().form, GetParam().ends, 1).make(3000);
  TempDir dir;
  for (std::size_t bytes : {std::size_t{512}, std::size_t{4096 + 13}, std::size_t{9000}, std::size_t{0}}) {
    SCOPED_TRACE("input buffer " + std::to_string(bytes));
    ConversionSettings settings;
    if (bytes != 0) settings.values.input_bytes = bytes;
    expect_converted_as_reference(input, dir, settings);
  }
}

// Output of several buffers' worth, written out between groups the loop converts.
TEST_P(MarkedGroups, ConvertAsThePlainReadingAcrossOutputBuffers) {
  TempDir dir;
  expect_converted_as_reference(DrawingMaker(GetParam().form, GetParam().ends, 2).make(150000), dir);
}

TEST_P(MarkedGroups, CutAnywhereReportAsThePlainReading) {
  const std::string input = DrawingMaker(GetParam().form, GetParam().ends, 3).make(1500);
  TempDir dir;
  ConversionSettings settings;
  settings.values.input_bytes = 1000;
  std::mt19937_64 random(4);
  for (int n = 0; n < 40; ++n) {
    const std::size_t cut = random() % input.size();
    SCOPED_TRACE("cut at " + std::to_string(cut));
    expect_converted_as_reference(input.substr(0, cut), dir, settings);
  }
}

std::string shape_name(const testing::TestParamInfo<Shape>& info) {
  static const char* const FORMS[] = {"Release10", "OneByteCodes", "TwoByteCodes"};
  static const char* const ENDS[] = {"LineFeeds", "CarriageReturns", "Mixed"};
  return std::string(FORMS[static_cast<int>(info.param.form)]) + ENDS[static_cast<int>(info.param.ends)];
}

INSTANTIATE_TEST_SUITE_P(Forms, MarkedGroups,
                         testing::Values(Shape{ReleaseForm::Release10, DrawingMaker::Ends::CarriageReturns},
                                         Shape{ReleaseForm::Release10, DrawingMaker::Ends::LineFeeds},
                                         Shape{ReleaseForm::Release10, DrawingMaker::Ends::Mixed},
                                         Shape{ReleaseForm::OneByteCodes, DrawingMaker::Ends::Mixed},
                                         Shape{ReleaseForm::TwoByteCodes, DrawingMaker::Ends::LineFeeds},
                                         Shape{ReleaseForm::TwoByteCodes, DrawingMaker::Ends::Mixed}),
                         shape_name);

}  // namespace
