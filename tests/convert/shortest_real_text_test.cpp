// The shortest real text against std::to_chars, the text it stands for: a table of the layouts
// and their edges, then a few million doubles drawn from every binary exponent and of few
// decimal digits. (bench/check_shortest_real_text runs the same comparison on hundreds of
// millions.)

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

#include "convert/numbers/real_text.h"

namespace {

std::string shortest_text(double value) {
  char out[REAL_TEXT_MAX];
  return {out, format_shortest_real_text(value, out)};
}

// std::to_chars's shortest form, ".0" after a text of digits only; NaNs and infinities as
// every real text writes them.
std::string reference_text(double value) {
  if (std::isnan(value)) return std::signbit(value) ? "-NAN" : "+NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "+INF";
  char text[64];
  char* end = std::to_chars(text, text + sizeof text, value).ptr;
  std::string out(text, end);
  if (out.find_first_not_of("-0123456789") == std::string::npos) out += ".0";
  return out;
}

double from_bits(std::uint64_t bits) { return std::bit_cast<double>(bits); }

// Counts the doubles whose text differs from the reference, reporting the first few.
struct Comparison {
  long long mismatches = 0;

  void check(double value) {
    const std::string got = shortest_text(value);
    const std::string expected = reference_text(value);
    if (got == expected) return;
    if (++mismatches <= 10) {
      ADD_FAILURE() << std::hexfloat << value << ": " << got << " instead of " << expected;
    }
  }
};

TEST(ShortestRealText, Layouts) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {1.0, "1.0"},
      {-100.0, "-100.0"},
      {0.3, "0.3"},
      {12345.678901234567, "12345.678901234567"},
      {2.5, "2.5"},
      {1e-4, "1e-04"},              // shorter than 0.0001
      {1.5e-5, "1.5e-05"},
      {0.00123, "0.00123"},         // as long as 1.23e-03: fixed
      {1e15, "1e+15"},
      {123456e10, "1.23456e+15"},
      {1500.0, "1500.0"},
      {9007199254740993.0, "9007199254740992.0"},  // 2^53 + 1 is not a double
      {123456789012345680000.0, "123456789012345683968.0"},  // every digit of the integer
      {0x1p70, "1180591620717411303424.0"},
      {1e21, "1e+21"},
      {1.2345678901234567e21, "1234567890123456774144.0"},
      {5e-324, "5e-324"},
      {2.2250738585072014e-308, "2.2250738585072014e-308"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
      {std::numeric_limits<double>::infinity(), "+INF"},
      {-std::numeric_limits<double>::infinity(), "-INF"},
      {std::numeric_limits<double>::quiet_NaN(), "+NAN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hexfloat << c.value);
    EXPECT_EQ(shortest_text(c.value), c.text);
  }
}

// The doubles at the edges of every binary exponent, and random ones of each, both signs;
// then random bit patterns.
TEST(ShortestRealText, AgreesWithToCharsAtEveryExponent) {
  Comparison comparison;
  std::mt19937_64 random(18);
  const std::uint64_t mask = (std::uint64_t{1} << 52) - 1;
  for (std::uint64_t exponent = 0; exponent < 2047; ++exponent) {
    const std::uint64_t base = exponent << 52;
    for (std::uint64_t significand : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{2}, mask,
                                      mask - 1, mask >> 1, (mask >> 1) + 1}) {
      comparison.check(from_bits(base | significand));
      comparison.check(-from_bits(base | significand));
    }
    for (int i = 0; i < 500; ++i) comparison.check(from_bits(base | (random() & mask)));
  }
  for (int i = 0; i < 1'000'000; ++i) comparison.check(from_bits(random()));
  EXPECT_EQ(comparison.mismatches, 0);
}

// Numbers of one to seventeen decimal digits at every decimal exponent, as a reader makes them,
// and the doubles on either side of each: where a shorter text than usual reads back the same.
TEST(ShortestRealText, AgreesWithToCharsOnShortDecimalsAndTheirNeighbours) {
  Comparison comparison;
  std::mt19937_64 random(1018);
  for (int i = 0; i < 300'000; ++i) {
    const int digits = 1 + static_cast<int>(random() % 17);
    std::uint64_t limit = 1;
    for (int d = 0; d < digits; ++d) limit *= 10;
    char text[48];
    std::snprintf(text, sizeof text, "%llue%d", static_cast<unsigned long long>(random() % limit),
                  -345 + static_cast<int>(random() % 660));
    const double value = std::strtod(text, nullptr);
    comparison.check(value);
    comparison.check(std::nextafter(value, 0.0));
    comparison.check(std::nextafter(value, HUGE_VAL));
  }
  EXPECT_EQ(comparison.mismatches, 0);
}

// Integers of every size up to 2^80, and the doubles next to each power of ten up to 10^29:
// the fixed notation writes an integer's every digit, the exponential one a few.
TEST(ShortestRealText, AgreesWithToCharsOnIntegers) {
  Comparison comparison;
  std::mt19937_64 random(2018);
  for (int i = 0; i < 200'000; ++i) {
    const int bits = 1 + static_cast<int>(random() % 80);
    const double value = std::round(std::ldexp(static_cast<double>(random() >> 11), bits - 53));
    comparison.check(value);
    comparison.check(std::nextafter(value, HUGE_VAL));
  }
  for (int e = 0; e < 30; ++e) {
    double below = std::pow(10.0, e);
    double above = below;
    for (int step = 0; step < 200; ++step) {
      comparison.check(below);
      comparison.check(above);
      below = std::nextafter(below, 0.0);
      above = std::nextafter(above, HUGE_VAL);
    }
  }
  EXPECT_EQ(comparison.mismatches, 0);
}

}  // namespace
