// The portable exact decimal conversions (C's strtod and printf), which builds whose <charconv>
// lacks doubles take, against <charconv>'s: the same double for every decimal text and the same
// 18 significant digits for every double, the hard cases and many random ones.

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "convert/platform/exact_decimal_text.h"

namespace {

std::uint64_t bits_of(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

void expect_same_double(const std::string& text) {
  constexpr double OUT_OF_RANGE = -1.0;  // never a result of either
  const char* first = text.data();
  const char* last = first + text.size();
  EXPECT_EQ(bits_of(stdio_text::text_to_double(first, last, OUT_OF_RANGE)),
            bits_of(charconv_text::text_to_double(first, last, OUT_OF_RANGE)))
      << text;
}

void expect_same_scientific(double value) {
  char by_stdio[40];
  char by_charconv[40];
  char* stdio_end = stdio_text::scientific_text(value, 17, by_stdio, by_stdio + sizeof by_stdio);
  char* charconv_end = charconv_text::scientific_text(value, 17, by_charconv, by_charconv + sizeof by_charconv);
  EXPECT_EQ(std::string(+by_stdio, stdio_end), std::string(+by_charconv, charconv_end)) << value;
}

TEST(ExactDecimalText, TextToDoubleAsCharconv) {
  // Halfway cases, the largest double and just past it, 2^1024 itself, subnormals.
  for (const char* text : {"9007199254740993e0", "9007199254740995e0", "17976931348623157e292",
                           "17976931348623158e292", "17976931348623159e292", "179769313486231580793728971405301e276",
                           "1e309", "4940656458412465e-340", "2470328229206232e-339", "2225073858507201e-323",
                           "123456789012345678e-5", "1e-400", "5e-324", "7e22", "1e23"}) {
    expect_same_double(text);
  }
  std::mt19937_64 random(22);
  for (int i = 0; i < 200000; ++i) {
    const int digit_count = 1 + static_cast<int>(random() % 18);
    std::string text = std::to_string(1 + random() % 9);
    while (static_cast<int>(text.size()) < digit_count) text += static_cast<char>('0' + random() % 10);
    const int exponent = static_cast<int>(random() % 660) - 345;
    expect_same_double(text + "e" + std::to_string(exponent));
  }
}

TEST(ExactDecimalText, ScientificTextAsCharconv) {
  for (double value : {1.0, 0.5, 1e153, 9.999999999999999e22, std::numeric_limits<double>::max(),
                       std::numeric_limits<double>::min(), std::numeric_limits<double>::denorm_min(),
                       123456789012345678.0, 2.5e-300}) {
    expect_same_scientific(value);
  }
  std::mt19937_64 random(22);
  for (int i = 0; i < 200000; ++i) {
    double value;
    const std::uint64_t bits = random() & ~(std::uint64_t{1} << 63);
    std::memcpy(&value, &bits, sizeof value);
    if (value == 0 || value > std::numeric_limits<double>::max()) continue;  // not finite and positive
    expect_same_scientific(value);
  }
}

}  // namespace
