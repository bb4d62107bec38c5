// The loop that converts the binary groups lying whole in the input's window, held against the
// plain whole-input reading: drawings of every form with values of every kind and shape (Strings
// of 0 to 17 bytes and longer ones, with line feeds, control characters and carets; reals of
// every size; escaped and 2-byte codes above 255; Chunks, which the group reader takes), in
// windows of every size near a group's, so that runs end exactly at the window's end and groups
// cross it at every place, and large enough that the output's room ends runs in between. Cut
// anywhere, or with its output failing at any byte, a drawing must give the plain reading's
// report and the bytes it leaves.

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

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

// Makes a binary drawing of random groups in `form`.
class BinaryDrawingMaker {
 public:
  BinaryDrawingMaker(ReleaseForm form, std::uint64_t seed) : form_(form), random_(seed) {}

  std::string make(std::size_t groups) {
    std::string bytes(BINARY_SENTINEL, BINARY_SENTINEL_SIZE);
    if (form_ != ReleaseForm::Release10) {
      string_group(bytes, 0, "SECTION");
      string_group(bytes, 2, "HEADER");
      string_group(bytes, 9, "$ACADVER");
      string_group(bytes, 1, form_ == ReleaseForm::OneByteCodes ? "AC1009" : "AC1027");
    }
    for (std::size_t i = 0; i < groups; ++i) group(bytes, pick_code());
    string_group(bytes, 0, "EOF");
    string_group(bytes, 1, "after the end");
    return bytes;
  }

 private:
  void code(std::string& bytes, std::uint16_t code) {
    if (form_ == ReleaseForm::TwoByteCodes || (form_ == ReleaseForm::OneByteCodes && code >= CODE_ESCAPE)) {
      if (form_ == ReleaseForm::OneByteCodes) bytes += static_cast<char>(CODE_ESCAPE);
      bytes += static_cast<char>(code & 0xff);
      bytes += static_cast<char>(code >> 8);
    } else {
      bytes += static_cast<char>(code);
    }
  }
  void string_group(std::string& bytes, std::uint16_t group_code, const std::string& text) {
    code(bytes, group_code);
    bytes += text;
    bytes += '\0';
  }
  template <typename Number>
  void number(std::string& bytes, Number value) {
    char little[sizeof value];
    std::memcpy(little, &value, sizeof value);
    bytes.append(little, sizeof little);
  }

  std::uint16_t pick_code() {
    if (form_ == ReleaseForm::Release10) return static_cast<std::uint16_t>(random_() % 256);
    static const std::uint16_t CODES[] = {0,   1,   2,   5,   8,   10,  20,   40,   62,   70,   90,   100, 160,
                                          254, 255, 256, 290, 310, 330, 999, 1000, 1004, 1071, 5000, 65535};
    return CODES[random_() % std::size(CODES)];
  }

  std::string text() {
    const std::size_t shape = random_() % 12;
    // A String of an end code reads "EOF" only where the drawing ends.
    static const char* const FIXED[] = {"", "0", "AB", "EOF!", "LINE", "BYLAYER"};
    if (shape < 3) return FIXED[random_() % std::size(FIXED)];
    const std::size_t size = shape == 11 ? 60 + random_() % 200 : random_() % 18;
    std::string value;
    for (std::size_t i = 0; i < size; ++i) {
      const std::size_t pick = random_() % 40;
      // Line feeds, carets and control characters are what the String writers look for.
      value += pick == 0 ? '\n' : pick == 1 ? '^' : pick == 2 ? '\t' : pick == 3 ? '\x1f' : pick == 4 ? '\xe9' : static_cast<char>('a' + pick % 26);
    }
    return value;
  }

  double real() {
    switch (random_() % 6) {
      case 0: return static_cast<double>(static_cast<std::int64_t>(random_() % 2000001) - 1000000) / 1000;
      case 1: {
        const std::uint64_t bits = random_();  // any double: NaNs, infinities, subnormals, huge
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
      }
      case 2: return -0.0;
      case 3: return 1e300 * static_cast<double>(random_() % 100);
      default: return static_cast<double>(random_() % 100000) / 7;
    }
  }

  void group(std::string& bytes, std::uint16_t group_code) {
    const ValueKind kind = kind_in_form(form_, group_code);
    if (kind == ValueKind::String) {
      std::string value = text();
      if (value == "EOF") value += "x";
      string_group(bytes, group_code, value);
      return;
    }
    code(bytes, group_code);
    switch (kind) {
      case ValueKind::String:
        break;
      case ValueKind::Real:
        number(bytes, real());
        break;
      case ValueKind::Integer:
        number(bytes, static_cast<std::int16_t>(random_()));
        break;
      case ValueKind::Integer32:
        number(bytes, static_cast<std::int32_t>(random_()));
        break;
      case ValueKind::Integer64:
        number(bytes, static_cast<std::int64_t>(random_()));
        break;
      case ValueKind::Boolean:
        number(bytes, static_cast<std::uint8_t>(random_()));
        break;
      case ValueKind::Chunk: {
        const std::size_t size = random_() % 20;
        bytes += static_cast<char>(size);
        for (std::size_t i = 0; i < size; ++i) bytes += static_cast<char>(random_());
        break;
      }
    }
  }

  ReleaseForm form_;
  std::mt19937_64 random_;
};

// The conversion of the test's input file on the calling thread alone.
ConversionResult convert_input(const TempDir& dir, const ConversionSettings& settings = {}) {
  ConversionOptions options;
  options.direction = Direction::BinaryToAscii;
  options.threads = 1;
  return dxfconvert::convert_file(dir.file("in").c_str(), dir.file("out").c_str(), options, settings);
}

void expect_converted_as_reference(const std::string& input, const TempDir& dir, const ConversionSettings& settings = {}) {
  write_file(dir.file("in"), input);
  const ConversionResult result = convert_input(dir, settings);
  expect_as_reference(expected_binary_to_ascii(input), result, read_file(dir.file("out")));
}

// A file-size limit for as long as it lives: a write past it stores nothing.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, saved_.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &saved_); }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
};

class WindowGroups : public testing::TestWithParam<ReleaseForm> {};

// Windows of 23 to 120 bytes put the window's end at every place of the groups around it, and
// a held limit below the longest Strings streams those that cross it.
TEST_P(WindowGroups, ConvertAsThePlainReadingInEveryWindow) {
  const std::string input = BinaryDrawingMaker(GetParam(), 1).make(400);
  TempDir dir;
  std::vector<std::size_t> windows = {4096 + 13, 0};
  for (std::size_t bytes = 23; bytes <= 120; ++bytes) windows.push_back(bytes);
  for (std::size_t bytes : windows) {
    SCOPED_TRACE("input buffer " + std::to_string(bytes));
    ConversionSettings settings;
    if (bytes != 0) settings.values.input_bytes = bytes;
    settings.values.held_bytes = bytes % 2 == 0 ? 64 : 1 << 20;
    expect_converted_as_reference(input, dir, settings);
  }
}

// The output's room ends many runs before the window's end.
TEST_P(WindowGroups, ConvertAsThePlainReadingAcrossOutputBuffers) {
  TempDir dir;
  expect_converted_as_reference(BinaryDrawingMaker(GetParam(), 2).make(150000), dir);
}

TEST_P(WindowGroups, CutAnywhereReportAsThePlainReading) {
  const std::string input = BinaryDrawingMaker(GetParam(), 3).make(1500);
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

// A write that stores nothing at any byte of the output is reported with the code of the line
// that byte belongs to, at that byte, and the bytes before it are in the file.
TEST_P(WindowGroups, FailedWriteAtEveryByteReportsItsLine) {
  const std::string input = BinaryDrawingMaker(GetParam(), 5).make(60);
  const ExpectedConversion expected = expected_binary_to_ascii(input);
  ASSERT_TRUE(expected.completed);
  TempDir dir;
  write_file(dir.file("in"), input);
  for (std::size_t limit = 1; limit < expected.output.size(); ++limit) {
    SCOPED_TRACE("file size limit " + std::to_string(limit));
    ConversionResult result;
    {
      FileSizeLimit size_limit(limit);
      result = convert_input(dir);
    }
    ASSERT_FALSE(result.completed());
    EXPECT_EQ(result.report.message, "Unable to flush buffer");
    EXPECT_EQ(result.report.code, expected.items[limit] == 'C' ? ASCII_CODE_LINE_NOT_WRITTEN : ASCII_VALUE_LINE_NOT_WRITTEN);
    EXPECT_EQ(result.report.position, -static_cast<std::int64_t>(limit));
    EXPECT_TRUE(read_file(dir.file("out")) == expected.output.substr(0, limit));
  }
}

std::string form_name(const testing::TestParamInfo<ReleaseForm>& info) {
  static const char* const FORMS[] = {"Release10", "OneByteCodes", "TwoByteCodes"};
  return FORMS[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Forms, WindowGroups,
                         testing::Values(ReleaseForm::Release10, ReleaseForm::OneByteCodes, ReleaseForm::TwoByteCodes),
                         form_name);

}  // namespace
