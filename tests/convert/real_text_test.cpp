#include "convert/numbers/real_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// The text of format_real_text, which the emitter's inline writer must give as well.
std::string fast_text(double value) {
  char out[REAL_TEXT_MAX];
  std::string text(out, format_real_text(value, out));
  char written[REAL_TEXT_MAX];
  EXPECT_EQ(std::string(written, static_cast<std::size_t>(write_real_text(value, written) - written)), text)
      << std::hexfloat << value;
  return text;
}

std::string exact_text(double value) {
  char out[REAL_TEXT_MAX];
  return {out, format_real_text_exact(value, out)};
}

struct TextCase {
  double value;
  const char* text;
};

// Both methods must give the expected text for every case.
void expect_texts(std::initializer_list<TextCase> cases) {
  for (const TextCase& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hexfloat << c.value);
    EXPECT_EQ(fast_text(c.value), c.text);
    EXPECT_EQ(exact_text(c.value), c.text);
  }
}

double from_bits(std::uint64_t bits) { return std::bit_cast<double>(bits); }

TEST(RealText, EverydayValues) {
  expect_texts({
      {1.5, "1.500000"},
      {-3.25, "-3.250000"},
      {12.5, "12.500000"},
      {0.05, "0.050000"},
      {0.0, "0.000000"},
      {0.0000006, "0.000001"},
      {1e20, "100000000000000000000.000000"},
      {-1234.5678, "-1234.567800"},
  });
}

TEST(RealText, SignBitGivesMinusEvenWhenTheValueRoundsToZero) {
  expect_texts({
      {-0.0, "-0.000000"},
      {-0.0000001, "-0.000000"},
      {-0x1p-21, "-0.000000"},  // just below half a millionth
      {-0x1p-20, "-0.000001"},  // just above it
      {-DBL_TRUE_MIN, "-0.000000"},
  });
}

TEST(RealText, NaNAndInfinityTakeTheirSignFromTheSignBit) {
  expect_texts({
      {std::numeric_limits<double>::infinity(), "+INF"},
      {-std::numeric_limits<double>::infinity(), "-INF"},
      {std::numeric_limits<double>::quiet_NaN(), "+NAN"},
      {-std::numeric_limits<double>::quiet_NaN(), "-NAN"},
      {from_bits(0x7FF0'0000'0000'0001), "+NAN"},  // signalling, smallest payload
      {from_bits(0xFFF0'0000'0000'0001), "-NAN"},
      {from_bits(0x7FFF'FFFF'FFFF'FFFF), "+NAN"},
      {from_bits(0xFFFF'FFFF'FFFF'FFFF), "-NAN"},
  });
}

// Exact binary halves at the last place kept go to the even digit.
TEST(RealText, ExactTiesRoundToEven) {
  expect_texts({
      {0.0078125, "0.007812"},  // 1/128
      {0.0234375, "0.023438"},  // 3/128
      {-0.0234375, "-0.023438"},
      {122.0703125, "122.070312"},
      {1000000000000.015625, "1000000000000.015620"},  // 18 digits: tie at the 5th decimal
      {1000000000000.046875, "1000000000000.046880"},
  });
}

// The six-decimal rule alone up to 12 digits before the point; from 13 on the 18-digit limit.
TEST(RealText, EighteenSignificantDigitsFromThirteenDigitsOn) {
  expect_texts({
      {999999999999.5, "999999999999.500000"},
      {123456789012.345678, "123456789012.345673"},  // exactly ...345672607421875
      {999999999999.9998779296875, "999999999999.999878"},
      {1e12, "1000000000000.000000"},
      {1234567890123.456789, "1234567890123.456790"},  // exactly ...456787109375
      {9999999999999.998046875, "9999999999999.998050"},
      {99999999999999.984375, "99999999999999.984400"},
      {123456789012345.671875, "123456789012345.672000"},
      {999999999999999.875, "999999999999999.875000"},
      {4503599627370495.5, "4503599627370495.500000"},
      {999999999999999872.0, "999999999999999872.000000"},  // 18 digits
      {1e18, "1000000000000000000.000000"},                  // 19 digits
      {1234567890123456768.0, "1234567890123456770.000000"},
      {1e23, "99999999999999991600000.000000"},  // exactly 99999999999999991611392
  });
}

// Up to 40 digits are written; from 35 digits before the point on that cuts decimals off.
TEST(RealText, FortyDigitLimitAndExponentialForm) {
  expect_texts({
      {1e33, "999999999999999946000000000000000.000000"},
      {1e34, "9999999999999999460000000000000000.000000"},
      {1e35, "99999999999999996900000000000000000.00000"},
      {1.2345678901234568e37, "12345678901234567500000000000000000000.00"},
      {1e39, "999999999999999940000000000000000000000.0"},
      {1.2345678901234567e39, "1234567890123456700000000000000000000000"},
      {9e39, "8999999999999999910000000000000000000000"},
      {1e40, "1.000000000000000030000000000000000000000e+40"},
      {1.2345678901234567e40, "1.234567890123456610000000000000000000000e+40"},
      {1e100, "1.000000000000000020000000000000000000000e+100"},
      {-1e300, "-1.000000000000000050000000000000000000000e+300"},
      {DBL_MAX, "1.797693134862315710000000000000000000000e+308"},
      {-DBL_MAX, "-1.797693134862315710000000000000000000000e+308"},
  });
}

TEST(RealText, RoundingUpToAPowerOfTenAddsADigit) {
  expect_texts({
      {9.9999999, "10.000000"},
      {0.9999996, "1.000000"},
      {0.99999999999999989, "1.000000"},
      {99999.9999999, "100000.000000"},
      {0.0000009999995, "0.000001"},
      // The double nearest 1e153 lies below it, and its 18 digits round up to 10^153.
      {1e153, "1.000000000000000000000000000000000000000e+153"},
  });
}

TEST(RealText, SubnormalsAndTheSmallestNormals) {
  expect_texts({
      {DBL_TRUE_MIN, "0.000000"},
      {from_bits(0x000F'FFFF'FFFF'FFFF), "0.000000"},  // largest subnormal
      {DBL_MIN, "0.000000"},
      {-DBL_MIN, "-0.000000"},
  });
}

TEST(RealText, NoTextIsLongerThanTheLimit) {
  for (double value : {-DBL_MAX, -1e40, -1e39, -1e35, -999999999999.9998779296875, -DBL_TRUE_MIN}) {
    EXPECT_LE(fast_text(value).size(), REAL_TEXT_MAX);
    EXPECT_LE(exact_text(value).size(), REAL_TEXT_MAX);
  }
}

// Random doubles of every kind: raw bit patterns, decimal-looking values from 1e-7 to 1e15,
// exact binary ties, and the neighbours of powers of ten.
class RandomDoubles {
 public:
  explicit RandomDoubles(std::uint64_t seed) : random_(seed) {}

  double bit_pattern() { return std::bit_cast<double>(random_()); }

  double decimal_looking() {
    const double digits = static_cast<double>(random_() % 10'000'000'000'000'000);
    const int decimals = static_cast<int>(random_() % 24);
    const double value = digits / std::pow(10.0, decimals);
    return random_() % 2 == 0 ? value : -value;
  }

  double binary_tie() {
    const int fraction_bits = 7 + static_cast<int>(random_() % 40);
    const std::uint64_t numerator = (random_() >> 12) | 1;
    return std::ldexp(static_cast<double>(numerator), -fraction_bits);
  }

  std::uint64_t next() { return random_(); }

 private:
  std::mt19937_64 random_;
};

TEST(RealText, FastMethodAgreesWithExactMethod) {
  RandomDoubles random(20240611);
  auto check = [](double value) {
    ASSERT_EQ(fast_text(value), exact_text(value)) << std::hexfloat << value;
  };
  for (int i = 0; i < 2'000'000; ++i) ASSERT_NO_FATAL_FAILURE(check(random.bit_pattern()));
  for (int i = 0; i < 1'000'000; ++i) ASSERT_NO_FATAL_FAILURE(check(random.decimal_looking()));
  for (int i = 0; i < 500'000; ++i) ASSERT_NO_FATAL_FAILURE(check(random.binary_tie()));
  for (int exponent = -8; exponent <= 308; ++exponent) {
    const double power = std::pow(10.0, exponent);
    double below = power;
    double above = power;
    for (int step = 0; step < 50; ++step) {
      ASSERT_NO_FATAL_FAILURE(check(below));
      ASSERT_NO_FATAL_FAILURE(check(above));
      below = std::nextafter(below, 0.0);
      above = std::nextafter(above, DBL_MAX);
    }
  }
}

// Raw bit patterns spread over all 2046 exponents, so few of them fall where drawings' reals
// lie and where the fast method does its own rounding. Here every magnitude from 1e-8 to 1e14
// is equally likely, with all 52 fraction bits random: the cut-off below half a millionth, the
// carries into a new digit and the hand-over to the 18-digit form at 1e12 are all crossed.
TEST(RealText, FastMethodAgreesWithExactMethodOverDrawingMagnitudes) {
  std::mt19937_64 random(1'000'000);
  std::uniform_real_distribution<double> decade(-8.0, 14.0);
  for (int i = 0; i < 2'000'000; ++i) {
    const double rough = std::pow(10.0, decade(random));
    // Keep the rough magnitude's exponent and sign bit, take the fraction bits at random.
    const std::uint64_t bits = (std::bit_cast<std::uint64_t>(rough) & ~((std::uint64_t{1} << 52) - 1)) |
                               (random() >> 12) | (i % 2 == 0 ? 0 : std::uint64_t{1} << 63);
    const double value = std::bit_cast<double>(bits);
    ASSERT_EQ(fast_text(value), exact_text(value)) << std::hexfloat << value;
  }
}

// Where the digits made in registers (below 10^10) give way to the whole part written apart.
TEST(RealText, TenDigitsBeforeThePointAndBeyond) {
  expect_texts({
      {9999999999.999998, "9999999999.999998"},
      {9999999999.9999995, "10000000000.000000"},  // the double is 10^10
      {1234567890.123456, "1234567890.123456"},
      {12345678901.25, "12345678901.250000"},
      {-99999999999.99998, "-99999999999.999985"},  // exactly -99999999999.9999847412109375
      {0.000123, "0.000123"},
  });
}

// The cases a quick method gets wrong first, both signs: every exact tie at the sixth decimal
// (the odd multiples of 2^-7) below 2^10 and a spread of them up to 10^12, where the 18-digit
// limit starts to round at other places (ties of odd multiples of 2^-1 to 2^-6 beyond it); the
// doubles around each number half a millionth below a power of ten, which round up to it; around
// the quick method's bounds; around powers of two; and subnormals. Each is also checked against
// the C library's "%.6f" below 10^12, which works on the exact value with ties to even as well.
TEST(RealText, FastMethodAgreesWithExactMethodOnTheHardCases) {
  std::vector<double> values;
  auto around = [&](double center, int steps) {
    double below = center;
    double above = center;
    for (int step = 0; step <= steps; ++step) {
      values.push_back(below);
      values.push_back(above);
      below = std::nextafter(below, 0.0);
      above = std::nextafter(above, DBL_MAX);
    }
  };
  for (long long odd = 1; odd < (1 << 17); odd += 2) values.push_back(std::ldexp(static_cast<double>(odd), -7));
  for (long long odd = 1; odd < (1LL << 47); odd = odd * 3 + 2) values.push_back(std::ldexp(static_cast<double>(odd), -7));
  for (int shift = 1; shift <= 6; ++shift) {
    for (long long odd = (1LL << 40) + 1; odd < (1LL << 53); odd = odd * 3 + 2) {
      values.push_back(std::ldexp(static_cast<double>(odd), -shift));
    }
  }
  for (int exponent = -6; exponent <= 18; ++exponent) around(std::pow(10.0, exponent) - 5e-7, 300);
  for (double bound : {5e-7, 0x1p-21, 0x1p-20, 1e10, 1e12, 0x1p53, 1e18}) around(bound, 3000);
  for (int exponent = -1074; exponent <= 1023; exponent += 7) around(std::ldexp(1.0, exponent), 3);
  around(DBL_TRUE_MIN, 100);
  around(DBL_MIN, 100);
  for (double value : values) {
    for (double signed_value : {value, -value}) {
      const std::string fast = fast_text(signed_value);
      ASSERT_EQ(fast, exact_text(signed_value)) << std::hexfloat << signed_value;
      if (std::fabs(signed_value) >= 1e12) continue;
      char library[64];
      std::snprintf(library, sizeof library, "%.6f", signed_value);
      ASSERT_EQ(fast, library) << std::hexfloat << signed_value;
    }
  }
}

// The C library's "%.6f" and "%.17e" work on the exact value with ties to even as well, so they
// check the exact method's digits: all of them below 1e12, the 18 significant ones above.
TEST(RealText, ExactMethodAgreesWithTheCLibrary) {
  RandomDoubles random(77);
  for (int i = 0; i < 300'000; ++i) {
    double value = i % 3 == 0 ? random.bit_pattern() : i % 3 == 1 ? random.decimal_looking()
                                                                   : random.binary_tie();
    if (!std::isfinite(value)) continue;
    const std::string text = exact_text(value);
    char expected[512];
    if (std::fabs(value) < 1e12) {
      std::snprintf(expected, sizeof expected, "%.6f", value);
      ASSERT_EQ(text, expected) << std::hexfloat << value;
      continue;
    }
    // Significant digits and exponent of the text.
    std::string digits;
    int point = -1;
    std::size_t at = text[0] == '-' ? 1 : 0;
    for (; at < text.size() && text[at] != 'e'; ++at) {
      if (text[at] == '.') {
        point = static_cast<int>(digits.size());
      } else {
        digits += text[at];
      }
    }
    const int exponent = at < text.size() ? std::stoi(text.substr(at + 2))
                                           : (point < 0 ? static_cast<int>(digits.size()) : point) - 1;
    std::snprintf(expected, sizeof expected, "%.17e", std::fabs(value));
    const std::string library(expected);
    ASSERT_EQ(digits.substr(0, 18), library.substr(0, 1) + library.substr(2, 17)) << text;
    ASSERT_EQ(exponent, std::stoi(library.substr(20))) << text;
    ASSERT_EQ(digits.find_first_not_of('0', 18), std::string::npos) << text;
  }
}

}  // namespace
