// The ASCII output's code lines and integer value texts, made from tables and digit pairs,
// against the plain conversion they stand for (std::to_chars).

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "convert/ascii/ascii_emitter.h"
#include "convert/files/output_file.h"
#include "reports/failure_record.h"

namespace {

constexpr WriteFailureReport REPORT = {"Unable to write dxf.", 29, 30, "", 0};

template <typename Integer>
std::string plain_text(Integer value) {
  char text[32];
  return {text, std::to_chars(text, text + sizeof text, value).ptr};
}

// The text written for `value`, with a guard byte past the room the writer may use, so that a
// store beyond it shows.
template <typename Integer>
std::string written_text(Integer value) {
  char room[INTEGER_TEXT_ROOM + 1];
  room[INTEGER_TEXT_ROOM] = '#';
  const char* end = write_decimal_value<Integer>(&value, room);
  EXPECT_EQ(room[INTEGER_TEXT_ROOM], '#');
  return std::string(room, static_cast<std::size_t>(end - room));
}

// Every code a 2-byte drawing can hold, through the emitter, into a small buffer so that the
// flushes between groups are crossed too.
TEST(ValueLines, EveryCodeLineIsItsDigitsAndCrLf) {
  FailureRecord failures(FailureMode::Throw);
  OutputFile out(failures, REPORT, 64);
  std::string written;
  out.collect_into(&written);
  std::string expected;
  for (std::uint32_t code = 0; code <= 0xFFFF; ++code) {
    emit_ascii_code_line(out, static_cast<std::uint16_t>(code));
    expected += plain_text(code) + "\r\n";
  }
  out.flush();
  EXPECT_EQ(written, expected);
}

TEST(ValueLines, CodeLineWriterAtAPlace) {
  for (std::uint16_t code : {0, 9, 10, 99, 100, 255, 256, 999, 1000, 1071, 1072, 9999, 10000, 65535}) {
    char line[8];
    const char* end = write_ascii_code_line(code, line);
    EXPECT_EQ(std::string(line, static_cast<std::size_t>(end - line)), plain_text(code) + "\r\n");
  }
}

TEST(ValueLines, EverySixteenBitIntegerAndBooleanByte) {
  for (int value = std::numeric_limits<std::int16_t>::min(); value <= std::numeric_limits<std::int16_t>::max(); ++value) {
    const auto number = static_cast<std::int16_t>(value);
    ASSERT_EQ(written_text(number), plain_text(number));
  }
  for (int value = 0; value <= 255; ++value) {
    const auto number = static_cast<std::uint8_t>(value);
    ASSERT_EQ(written_text(number), plain_text(number));
  }
}

// Each power of ten and its neighbours crosses a change of length, 10^8 and 10^16 the change of
// method; the least values have no negative of their own type.
template <typename Integer>
void expect_wide_integers() {
  using Limits = std::numeric_limits<Integer>;
  std::vector<Integer> values = {0, Limits::min(), Limits::max(), static_cast<Integer>(Limits::min() + 1),
                                 static_cast<Integer>(Limits::max() - 1)};
  for (Integer power = 1; power <= Limits::max() / 10; power *= 10) {
    for (Integer near : {static_cast<Integer>(power - 1), power, static_cast<Integer>(power + 1),
                         static_cast<Integer>(power * 10 - 1)}) {
      values.push_back(near);
      values.push_back(static_cast<Integer>(-near));
    }
  }
  std::mt19937_64 random(31);
  for (int i = 0; i < 200'000; ++i) {
    // Every length equally likely: random bits cut to a random width.
    const auto width = static_cast<unsigned>(random() % (8 * sizeof(Integer)));
    values.push_back(static_cast<Integer>(random() >> (63 - width)));
  }
  for (Integer value : values) ASSERT_EQ(written_text(value), plain_text(value)) << value;
}

TEST(ValueLines, ThirtyTwoAndSixtyFourBitIntegers) {
  expect_wide_integers<std::int32_t>();
  expect_wide_integers<std::int64_t>();
}

TEST(ValueLines, UnsignedWriterOverTheWholeRange) {
  std::vector<std::uint64_t> values = {0, 1, 99'999'999, 100'000'000, 9'999'999'999'999'999,
                                       10'000'000'000'000'000, std::numeric_limits<std::uint64_t>::max()};
  for (std::uint64_t value : values) {
    char text[INTEGER_TEXT_ROOM];
    const char* end = write_unsigned_text(value, text);
    EXPECT_EQ(std::string(text, static_cast<std::size_t>(end - text)), plain_text(value));
  }
}

}  // namespace
