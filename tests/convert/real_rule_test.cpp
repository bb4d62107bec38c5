#include "convert/real_rule.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <string_view>

#include "convert/real_text.h"

namespace {

using namespace std::literals;

RealRuleResult parse(std::string_view text) {
  return parse_real_rule(text.data(), text.data() + text.size());
}

struct RuleCase {
  std::string_view text;
  double value;
  bool out_of_range;
};

// Values are compared bit for bit, so the sign of a zero counts; NaNs by their sign.
void expect_results(std::initializer_list<RuleCase> cases) {
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.text << '"');
    const RealRuleResult result = parse(c.text);
    if (std::isnan(c.value)) {
      EXPECT_TRUE(std::isnan(result.value)) << result.value;
      EXPECT_EQ(std::signbit(result.value), std::signbit(c.value));
    } else {
      EXPECT_EQ(std::bit_cast<std::uint64_t>(result.value), std::bit_cast<std::uint64_t>(c.value))
          << std::hexfloat << result.value << " expected " << c.value;
    }
    EXPECT_EQ(result.out_of_range, c.out_of_range);
  }
}

constexpr double INF = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

TEST(RealRule, PlainNumbers) {
  expect_results({
      {"1.5", 1.5, false},
      {"-.5E1", -5.0, false},
      {"+12", 12.0, false},
      {"0", 0.0, false},
      {"-0", -0.0, false},
      {"-0.000000", -0.0, false},
      {"12.500000", 12.5, false},
      {"2e3", 2000.0, false},
      {"1e+2", 100.0, false},
      {"1E-2", 0.01, false},
      {"0.1", 0.1, false},
      {"123456789012345.672000", 123456789012345.672, false},
      {"99999999999999991600000.000000", 99999999999999991600000.0, false},
      {"1.797693134862315710000000000000000000000e+308", DBL_MAX, false},
  });
}

TEST(RealRule, WhiteSpaceBeforeTheNumberIsSkipped) {
  expect_results({
      {" \t\n\v\f\r2.5", 2.5, false},
      {"  -3", -3.0, false},
      {"- 3", -0.0, false},  // the sign must be followed by the number
  });
}

TEST(RealRule, InfinityAndNaNOnlyInUpperCaseRightAfterASign) {
  expect_results({
      {"+INF", INF, false},
      {"-INF", -INF, false},
      {"+INFINITY", INF, false},
      {"+NAN", NaN, false},
      {"-NAN", -NaN, false},
      {"-NANx", -NaN, false},
      {"INF", 0.0, false},
      {"NAN", 0.0, false},
      {"+inf", 0.0, false},
      {"-nan", -0.0, false},
      {"+IN", 0.0, false},
      {"-INX", -0.0, false},
      {"-NA", -0.0, false},
      {"+N5", 0.0, false},
      {"+I5", 0.0, false},
      {" +INF", INF, false},
  });
}

TEST(RealRule, TextWithoutDigitsGivesZeroWithItsSign) {
  expect_results({
      {"", 0.0, false},
      {"abc", 0.0, false},
      {"-abc", -0.0, false},
      {"-", -0.0, false},
      {"+", 0.0, false},
      {".", 0.0, false},
      {"-.", -0.0, false},
      {".e5", 0.0, false},
      {"-e5", -0.0, false},
  });
}

TEST(RealRule, FirstCharacterOutsideTheSyntaxEndsTheNumber) {
  expect_results({
      {"1.5 mm", 1.5, false},
      {".5", 0.5, false},
      {"5.", 5.0, false},
      {"5.25", 5.25, false},
      {"5.2.5", 5.2, false},
      {"1.e2", 100.0, false},
      {"1E", 1.0, false},
      {"1E+", 1.0, false},
      {"1e-", 1.0, false},
      {"1Ex", 1.0, false},
      {"1e2.5", 100.0, false},
      {"1e2e3", 100.0, false},
      {"0x1p3", 0.0, false},
      {"1,5", 1.0, false},
      {"1.5\0" "7"sv, 1.5, false},
      {"7\xff", 7.0, false},
  });
}

// Digits after the 18th significant one only scale the number: the first 18 are rounded as if
// zeros followed them.
TEST(RealRule, EighteenSignificantDigitsTakenIntoAccount) {
  expect_results({
      // In full the text lies above the midpoint between 1 and the next double; cut, below.
      {"1.00000000000000011102230246251566", 1.0, false},
      {"1.00000000000000011102230246251566e0", 1.0, false},
      {"1.00000000000000012", 1.0000000000000002, false},
      {"123456789012345678999", 123456789012345678000.0, false},
      {"1234567890123456789.99", 1234567890123456780.0, false},
      {"0.000123456789012345678999", 0.000123456789012345678, false},
      {"000000000000000000000000123456789012345678999e-3", 123456789012345678.0, false},
      {".00000000000000000000000001234567890123456789", 1.23456789012345678e-26, false},
      {"9007199254740993", 9007199254740992.0, false},  // a tie: to the even neighbour
      {"9007199254740995", 9007199254740996.0, false},
      {"12345678901234567e-5", 123456789012.34567, false},
      {"123456789012345678e-300", 123456789012345678e-300, false},
  });
}

TEST(RealRule, MagnitudesBeyondTheLargestDoubleAreClamped) {
  expect_results({
      {"1e400", DBL_MAX, true},
      {"-1e400", -DBL_MAX, true},
      {"1.7976931348623157e308", DBL_MAX, false},
      {"1.7976931348623158e308", DBL_MAX, false},    // rounds to the largest double
      {"1.797693134862315808e308", DBL_MAX, false},  // would round up to infinity
      {"1.79769313486231590e308", DBL_MAX, false},   // just below 2^1024
      {"-1.79769313486231590e308", -DBL_MAX, false},
      {"1.79769313486231591e308", DBL_MAX, true},  // from 2^1024 on
      {"-1.79769313486231591e308", -DBL_MAX, true},
      {"1.797693134862315907729e308", DBL_MAX, false},  // above 2^1024 only in its 19th digit
      {"179769313486231591e291", DBL_MAX, true},
      {"1e309", DBL_MAX, true},
      {"0.0001e313", DBL_MAX, true},
      {"1e99999999999", DBL_MAX, true},
      {"-1e99999999999999999999999999999", -DBL_MAX, true},
  });
}

TEST(RealRule, MagnitudesBelowTheSmallestSubnormalBecomeZero) {
  expect_results({
      {"5e-324", DBL_TRUE_MIN, false},
      {"4.94065645841246545e-324", DBL_TRUE_MIN, false},
      {"4.94065645841246544e-324", 0.0, true},  // 2^-1074 is 4.940656458412465441765...e-324
      {"-4.94065645841246544e-324", -0.0, true},
      {"3e-324", 0.0, true},  // nearer the smallest subnormal than zero, yet below it
      {"1e-400", 0.0, true},
      {"-1e-99999999999", -0.0, true},
      {"1e-320", 0x1.fap-1064, false},
      {"2.2250738585072014e-308", DBL_MIN, false},
      {"2.2250738585072009e-308", 0x0.fffffffffffffp-1022, false},
      {"0e99999999999", 0.0, false},
      {"-0e-99999999999", -0.0, false},
      {"0.000e-400", 0.0, false},
  });
}

TEST(RealRule, LongTextsAreReadToTheirEnd) {
  const std::string zeros(1'000'000, '0');
  const std::string nines(1'000'000, '9');
  expect_results({
      {"1" + zeros, DBL_MAX, true},
      {"0." + zeros + "1", 0.0, true},
      {"0." + zeros + "1e1000001", 1.0, false},
      {"1" + zeros + "e-1000000", 1.0, false},
      {zeros + "2.5", 2.5, false},
      {nines + "e-999990", 999999999999999999e-8, false},
      {"1." + nines, 1.99999999999999999, false},
      {"1e" + nines, DBL_MAX, true},
      {"1e-" + nines, 0.0, true},
      {"1." + zeros + "." + nines, 1.0, false},
  });
}

// The rule against the C library's correctly rounded strtod, on random texts whose digits after
// the 18th significant one are replaced by zeros for strtod.
TEST(RealRule, AgreesWithCorrectRoundingOfTheFirstEighteenDigits) {
  std::mt19937_64 random(4711);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<std::uint64_t>(n)); };
  for (int i = 0; i < 300'000; ++i) {
    std::string text = pick(2) == 0 ? "" : "-";
    std::string truncated = text;
    text.append(static_cast<std::size_t>(pick(4)), '0');
    const int digits = 1 + pick(40);
    const int point = pick(digits + 2) - 1;  // -1: no point
    int significant = 0;
    for (int d = 0; d < digits; ++d) {
      if (d == point) {
        text += '.';
        truncated += '.';
      }
      const char digit = static_cast<char>('0' + (d == 0 ? 1 + pick(9) : pick(10)));
      text += digit;
      truncated += ++significant <= 18 ? digit : '0';
    }
    if (point == digits) {
      text += '.';
      truncated += '.';
    }
    const std::string exponent = std::to_string(pick(500) - 250);
    text.append(1, 'e').append(exponent);
    truncated.append(1, 'e').append(exponent);
    const RealRuleResult result = parse(text);
    const double expected = std::strtod(truncated.c_str(), nullptr);
    ASSERT_EQ(std::bit_cast<std::uint64_t>(result.value), std::bit_cast<std::uint64_t>(expected))
        << text;
    ASSERT_FALSE(result.out_of_range) << text;
  }
}

// Half a unit of the last place that the text keeps: the sixth decimal, or the 18th
// significant digit once that is coarser.
double half_unit_written(double magnitude) {
  return magnitude < 1e12 ? 0.5e-6 : 0.5 * std::pow(10.0, std::floor(std::log10(magnitude)) - 16);
}

TEST(RealRule, ReadsBackTheWrittenTextOfAnyDouble) {
  std::mt19937_64 random(99);
  for (int i = 0; i < 1'000'000; ++i) {
    double value = std::bit_cast<double>(random());
    if (i % 2 == 1) {
      value = static_cast<double>(random() % 10'000'000'000'000'000) /
              std::pow(10.0, static_cast<int>(random() % 24));
    }
    if (!std::isfinite(value)) continue;
    char text[REAL_TEXT_MAX];
    const std::size_t length = format_real_text(value, text);
    const RealRuleResult read = parse_real_rule(text, text + length);
    const std::string shown(text, length);
    ASSERT_FALSE(read.out_of_range) << shown;
    ASSERT_EQ(std::signbit(read.value), std::signbit(value)) << shown;
    const double magnitude = std::fabs(value);
    const double ulp = std::nextafter(magnitude, INF) - magnitude;
    ASSERT_LE(std::fabs(read.value - value), half_unit_written(magnitude) + ulp)
        << shown << " read as " << read.value;
    // The double read back is at least as near the text as the original, so it writes the same.
    char again[REAL_TEXT_MAX];
    ASSERT_EQ(std::string(again, format_real_text(read.value, again)), shown);
  }
}

TEST(RealRule, ReadsBackInfinitiesAndNaNs) {
  for (double value : {INF, -INF, NaN, -NaN}) {
    char text[REAL_TEXT_MAX];
    const std::size_t length = format_real_text(value, text);
    const RealRuleResult read = parse_real_rule(text, text + length);
    EXPECT_EQ(std::isnan(read.value), std::isnan(value));
    EXPECT_EQ(std::isinf(read.value), std::isinf(value));
    EXPECT_EQ(std::signbit(read.value), std::signbit(value));
    EXPECT_FALSE(read.out_of_range);
  }
}

// Texts of up to 18 digits, where the rule is correct rounding, against the C library's strtod:
// every split of up to nine digits before and after a point, leading zeros, a sign, and an end
// that is an exponent or text the number does not take. Short and long texts both, so that the
// word-at-a-time reading meets every length, both ends of its text and every run of digits.
TEST(RealRule, ShortMantissasAgreeWithCorrectRounding) {
  std::mt19937_64 random(2718);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<std::uint64_t>(n)); };
  const std::string_view endings[] = {"", "", "", " mm", ".25", "e", "E+", "e-3", "E7", "\t1", "-", ":5", "/5"};
  for (int i = 0; i < 400'000; ++i) {
    std::string number = pick(3) == 0 ? "-" : pick(5) == 0 ? "+" : "";
    number.append(static_cast<std::size_t>(pick(5) == 0 ? pick(4) : 0), '0');
    const int before = pick(10);
    const int after = pick(10);
    for (int d = 0; d < before; ++d) number += static_cast<char>('0' + pick(10));
    const bool point = after > 0 || pick(3) == 0;
    if (point) number += '.';
    for (int d = 0; d < after; ++d) number += static_cast<char>('0' + pick(10));
    if (before + after == 0) continue;  // no digit: the table cases above
    const std::string text = number + std::string(endings[pick(std::size(endings))]);
    const RealRuleResult result = parse(text);
    const double expected = std::strtod(text.c_str(), nullptr);
    ASSERT_EQ(std::bit_cast<std::uint64_t>(result.value), std::bit_cast<std::uint64_t>(expected))
        << '"' << text << '"';
    ASSERT_FALSE(result.out_of_range) << text;
  }
}

}  // namespace
