#include "convert/numbers/real_rule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "convert/numbers/decimal_to_double.h"
#include "convert/numbers/real_text.h"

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

// Digits of 17 and more significant digits, as the full-precision texts of later releases
// hold them, take the 64-bit mantissa method of decimal_to_double(). First the method on its
// own, then the rule on such texts.

std::uint64_t bits_of(double value) { return std::bit_cast<std::uint64_t>(value); }

// A non-negative integer of 32-bit limbs, lowest first: just enough exact arithmetic to check
// the table of powers of five by multiplication (the table is made by division).
using BigInteger = std::vector<std::uint32_t>;

BigInteger big_integer(std::uint64_t high, std::uint64_t low) {
  BigInteger n = {static_cast<std::uint32_t>(low), static_cast<std::uint32_t>(low >> 32),
                  static_cast<std::uint32_t>(high), static_cast<std::uint32_t>(high >> 32)};
  while (!n.empty() && n.back() == 0) n.pop_back();
  return n;
}

BigInteger times(BigInteger n, std::uint32_t factor) {
  std::uint64_t carry = 0;
  for (std::uint32_t& limb : n) {
    const std::uint64_t product = std::uint64_t{limb} * factor + carry;
    limb = static_cast<std::uint32_t>(product);
    carry = product >> 32;
  }
  if (carry != 0) n.push_back(static_cast<std::uint32_t>(carry));
  return n;
}

BigInteger times_power_of_two(const BigInteger& n, int exponent) {
  BigInteger shifted(static_cast<std::size_t>(exponent / 32), 0);
  std::uint32_t carry = 0;
  for (const std::uint32_t limb : n) {
    const int shift = exponent % 32;
    shifted.push_back(static_cast<std::uint32_t>(limb << shift) | carry);
    carry = shift == 0 ? 0 : limb >> (32 - shift);
  }
  if (carry != 0) shifted.push_back(carry);
  return shifted;
}

BigInteger power_of(std::uint32_t base, int exponent) {
  BigInteger n = {1};
  for (int i = 0; i < exponent; ++i) n = times(n, base);
  return n;
}

BigInteger plus_one(BigInteger n) {
  for (std::uint32_t& limb : n) {
    if (++limb != 0) return n;
  }
  n.push_back(1);
  return n;
}

int bit_length(const BigInteger& n) {
  return n.empty() ? 0 : 32 * static_cast<int>(n.size()) - std::countl_zero(n.back());
}

bool less(const BigInteger& a, const BigInteger& b) {
  if (a.size() != b.size()) return a.size() < b.size();
  for (std::size_t i = a.size(); i-- > 0;) {
    if (a[i] != b[i]) return a[i] < b[i];
  }
  return false;
}

// Every entry T of the table is floor(5^q * 2^(127 - floor(log2(5^q)))) with its top bit set:
// for q >= 0, T * 2^s <= 5^q * 2^t < (T + 1) * 2^s with s - t = bit_length(5^q) - 128; for
// q = -k, T * 5^k <= 2^(127 + bit_length(5^k)) < (T + 1) * 5^k, as floor(log2(5^-k)) is
// -bit_length(5^k).
TEST(DecimalToDouble, TableHoldsTheTruncatedPowersOfFive) {
  for (int q = POWER_OF_FIVE_MIN; q <= POWER_OF_FIVE_MAX; ++q) {
    SCOPED_TRACE(q);
    const PowerOfFive entry = truncated_power_of_five(q);
    ASSERT_NE(entry.high >> 63, 0u);
    const BigInteger t = big_integer(entry.high, entry.low);
    if (q >= 0) {
      const BigInteger power = power_of(5, q);
      const int excess = bit_length(power) - 128;
      const BigInteger scaled = times_power_of_two(power, std::max(-excess, 0));
      ASSERT_FALSE(less(scaled, times_power_of_two(t, std::max(excess, 0))));
      ASSERT_TRUE(less(scaled, times_power_of_two(plus_one(t), std::max(excess, 0))));
    } else {
      const BigInteger power = power_of(5, -q);
      const BigInteger two_to_s = times_power_of_two({1}, 127 + bit_length(power));
      BigInteger low = t;
      BigInteger high = plus_one(t);
      for (int k = 0; k < -q; ++k) {
        low = times(low, 5);
        high = times(high, 5);
      }
      ASSERT_FALSE(less(two_to_s, low));
      ASSERT_TRUE(less(two_to_s, high));
    }
  }
}

// What std::from_chars makes of w * 10^q, the text "<w>e<q>": the correctly rounded double,
// and where it reports a result out of range (and leaves it unwritten), the zero or infinity
// that it rounds to; only q > 0 can overflow, only q < 0 underflow.
double from_chars_of(std::uint64_t w, int q) {
  char text[48];
  const int length =
      std::snprintf(text, sizeof text, "%llue%d", static_cast<unsigned long long>(w), q);
  double value = 0.0;
  if (std::from_chars(text, text + length, value).ec == std::errc::result_out_of_range) {
    return q > 0 ? INF : 0.0;
  }
  return value;
}

// The method against from_chars, bit for bit. A w and q it leaves undecided are counted in
// `undecided`: the caller then takes the exact way, so they are slow but not wrong.
testing::AssertionResult agrees_with_from_chars(std::uint64_t w, int q, int& undecided) {
  const std::optional<double> got = decimal_to_double(w, q);
  if (!got) {
    ++undecided;
    return testing::AssertionSuccess();
  }
  const double want = from_chars_of(w, q);
  if (bits_of(*got) == bits_of(want)) return testing::AssertionSuccess();
  return testing::AssertionFailure() << w << "e" << q << " gives " << std::hexfloat << *got
                                     << ", from_chars " << want;
}

std::uint64_t random_with_digits(std::mt19937_64& random, int digits) {
  std::uint64_t low = 1;
  for (int i = 1; i < digits; ++i) low *= 10;
  return low + random() % (9 * low);
}

// Every q of the table and twenty beyond either end, each with 17- and 18-digit w and w of any
// 64 bits: the truncated product has to decide the rounding for them all (a w and q it cannot
// decide come about once in 2^73 or so, so none of these).
TEST(DecimalToDouble, SeventeenAndEighteenDigitsOverTheWholeExponentRange) {
  std::mt19937_64 random(1729);
  int undecided = 0;
  for (int q = POWER_OF_FIVE_MIN - 20; q <= POWER_OF_FIVE_MAX + 20; ++q) {
    for (int i = 0; i < 2'500; ++i) {
      ASSERT_TRUE(agrees_with_from_chars(random_with_digits(random, 17), q, undecided));
      ASSERT_TRUE(agrees_with_from_chars(random_with_digits(random, 18), q, undecided));
      ASSERT_TRUE(agrees_with_from_chars(random() >> (random() % 64), q, undecided));
    }
  }
  EXPECT_EQ(undecided, 0);
}

// The 17 significant digits that identify a double, and the decimals closest to the midpoint
// between it and the next double up: 18 significant digits of the midpoint (exact in a long
// double, which has 64 bits of mantissa) and its neighbours in the last digit, on either side
// of the midpoint. Doubles of every magnitude, subnormals and the largest included.
TEST(DecimalToDouble, DoublesOfEveryMagnitudeAndTheMidpointsBetweenThem) {
  std::mt19937_64 random(4242);
  int undecided = 0;
  auto digits_and_exponent = [](const char* text, std::uint64_t& w, int& q) {
    // d.ddd...e±x: the digits without the point, and the exponent of the last of them.
    w = 0;
    int after_point = 0;
    const char* p = text;
    for (bool point = false; *p != 'e'; ++p) {
      if (*p == '.') {
        point = true;
      } else {
        w = w * 10 + static_cast<std::uint64_t>(*p - '0');
        after_point += point ? 1 : 0;
      }
    }
    q = std::atoi(p + 1) - after_point;
  };
  for (int i = 0; i < 500'000; ++i) {
    const double value = std::bit_cast<double>(random() >> 1);  // positive, any exponent
    if (!std::isfinite(value) || value == DBL_MAX) continue;
    char text[64];
    std::uint64_t w;
    int q;
    std::snprintf(text, sizeof text, "%.16e", value);
    digits_and_exponent(text, w, q);
    const std::optional<double> read = decimal_to_double(w, q);
    ASSERT_TRUE(read.has_value()) << text;
    ASSERT_EQ(bits_of(*read), bits_of(value)) << text;

    const long double midpoint = (static_cast<long double>(value) + std::nextafter(value, INF)) / 2;
    std::snprintf(text, sizeof text, "%.17Le", midpoint);
    digits_and_exponent(text, w, q);
    for (const std::uint64_t near : {w - 1, w, w + 1}) {
      ASSERT_TRUE(agrees_with_from_chars(near, q, undecided)) << "midpoint " << text;
    }
  }
  EXPECT_EQ(undecided, 0);
}

// w * 10^q exactly halfway between two doubles, (2m + 1) * 2^e with 2^53 <= 2m + 1 < 2^54: for
// q = -k (k <= 4) w = (2m + 1) * 5^k, the midpoint (2m + 1) * 2^-k; for 0 <= q <= 23 (2m + 1)
// a multiple t * 5^q, w = t * 2^j, the midpoint (2m + 1) * 2^(j + q). A tie goes to the
// neighbour with the even mantissa; w one up or down is no tie and goes to the nearer one.
TEST(DecimalToDouble, ExactTiesRoundToTheEvenNeighbour) {
  std::mt19937_64 random(5);
  constexpr std::uint64_t MIDPOINT_LOW = std::uint64_t{1} << 53;
  int undecided = 0;
  auto check_tie = [&](std::uint64_t w, int q) {
    const std::optional<double> got = decimal_to_double(w, q);
    ASSERT_TRUE(got.has_value()) << w << "e" << q;
    ASSERT_EQ(bits_of(*got), bits_of(from_chars_of(w, q))) << w << "e" << q;
    ASSERT_EQ(bits_of(*got) & 1, 0u) << w << "e" << q;  // the even neighbour
    ASSERT_TRUE(agrees_with_from_chars(w - 1, q, undecided));
    ASSERT_TRUE(agrees_with_from_chars(w + 1, q, undecided));
  };
  for (int i = 0; i < 20'000; ++i) {
    const std::uint64_t odd = MIDPOINT_LOW + (random() % (MIDPOINT_LOW / 2)) * 2 + 1;
    std::uint64_t five_to_k = 1;
    for (int k = 1; k <= 4; ++k) {
      five_to_k *= 5;
      check_tie(odd * five_to_k, -k);
    }
    std::uint64_t five_to_q = 1;
    for (int q = 0; q <= 23; ++q, five_to_q *= 5) {
      // An odd t with t * 5^q in [2^53, 2^54), scaled by 2^j within 64 bits.
      const std::uint64_t t_low = (MIDPOINT_LOW + five_to_q - 1) / five_to_q;
      const std::uint64_t t_high = (2 * MIDPOINT_LOW - 1) / five_to_q;
      std::uint64_t t = (t_low + random() % (t_high - t_low + 1)) | 1;
      if (t > t_high) t -= 2;
      ASSERT_GE(t, t_low) << "no odd multiple for q = " << q;
      check_tie(t << (random() % static_cast<std::uint64_t>(std::countl_zero(t) + 1)), q);
    }
  }
  EXPECT_EQ(undecided, 0);
}

// w * 10^-k with 5^k dividing w is the binary fraction (w / 5^k) * 2^-k: exactly a double, or
// a tie, or between two doubles like any other value, and never undecided.
TEST(DecimalToDouble, BinaryFractionsAreDecidedAndExact) {
  std::mt19937_64 random(77);
  for (int i = 0; i < 20'000; ++i) {
    std::uint64_t five_to_k = 1;
    for (int k = 1; k <= 27; ++k) {
      five_to_k *= 5;
      const std::uint64_t limit = std::numeric_limits<std::uint64_t>::max() / five_to_k;
      const std::uint64_t m = 1 + (random() >> (random() % 64)) % limit;
      const std::optional<double> got = decimal_to_double(m * five_to_k, -k);
      ASSERT_TRUE(got.has_value()) << m * five_to_k << "e-" << k;
      ASSERT_EQ(bits_of(*got), bits_of(from_chars_of(m * five_to_k, -k)))
          << m * five_to_k << "e-" << k;
      if (m <= std::uint64_t{1} << 53) {
        ASSERT_EQ(bits_of(*got), bits_of(std::ldexp(static_cast<double>(m), -k)))
            << m << " * 2^-" << k;
      }
    }
  }
}

TEST(DecimalToDouble, ZeroAndTheEndsOfTheTable) {
  constexpr std::uint64_t W_MAX = std::numeric_limits<std::uint64_t>::max();
  const struct {
    std::uint64_t w;
    int q;
    double value;
  } cases[] = {
      {0, 0, 0.0},
      {0, 300, 0.0},
      {1, POWER_OF_FIVE_MIN - 1, 0.0},
      {W_MAX, POWER_OF_FIVE_MIN - 1, 0.0},  // 1.8e-324, below half the smallest subnormal
      {1, POWER_OF_FIVE_MAX + 1, INF},
      {1, 99'999, INF},
      {1, -99'999, 0.0},
      {W_MAX, POWER_OF_FIVE_MIN, 0x0.0000000000004p-1022},  // 1.8e-323: 3.7 units of 2^-1074
      {1, POWER_OF_FIVE_MAX, 1e308},
      {W_MAX, POWER_OF_FIVE_MAX - 19, INF},        // 1.8e308 rounds beyond the largest double
      {17'976'931'348'623'157, 292, DBL_MAX},
      {17'976'931'348'623'159, 292, INF},  // above DBL_MAX and half a unit: infinity
  };
  for (const auto& c : cases) {
    const std::optional<double> got = decimal_to_double(c.w, c.q);
    ASSERT_TRUE(got.has_value()) << c.w << "e" << c.q;
    EXPECT_EQ(bits_of(*got), bits_of(c.value))
        << c.w << "e" << c.q << " gives " << std::hexfloat << *got;
  }
}

// The rule on full-precision texts: the shortest text that std::to_chars writes for a double,
// its 17 significant digits, and its fixed notation, read back to the same double bit for bit.
// Random bits give every magnitude, subnormals and both signs.
TEST(RealRule, FullPrecisionTextsOfAnyDoubleReadBackExactly) {
  std::mt19937_64 random(31337);
  for (int i = 0; i < 700'000; ++i) {
    const double value = std::bit_cast<double>(random());
    if (!std::isfinite(value)) continue;
    char text[400];
    char* const end = text + sizeof text;
    const std::string texts[] = {
        std::string(text, std::to_chars(text, end, value).ptr),
        std::string(text, std::to_chars(text, end, value, std::chars_format::scientific, 16).ptr),
        std::string(text, std::to_chars(text, end, value, std::chars_format::fixed).ptr),
    };
    for (const std::string& t : texts) {
      const RealRuleResult read = parse(t);
      ASSERT_EQ(bits_of(read.value), bits_of(value))
          << t << " read as " << std::hexfloat << read.value;
      ASSERT_FALSE(read.out_of_range) << t;
    }
  }
}

// What the rule gives for a magnitude text whose significant digits are 18 or fewer (`text`
// has the further ones replaced by zeros): the range limits decided on the long double, which
// holds 2^1024 and 2^-1074 and tells them from every decimal of 18 digits, and in range the
// double of std::from_chars, which leaves the largest double in place between it and 2^1024.
RealRuleResult reading_of_eighteen_digits(const std::string& text, bool negative) {
  const long double wide = std::strtold(text.c_str(), nullptr);
  RealRuleResult reading = {DBL_MAX, false};
  if (wide >= std::ldexp(1.0L, 1024)) {
    reading.out_of_range = true;
  } else if (wide != 0 && wide < std::ldexp(1.0L, -1074)) {
    reading = {0.0, true};
  } else {
    std::from_chars(text.data(), text.data() + text.size(), reading.value);
  }
  if (negative) reading.value = -reading.value;
  return reading;
}

// Mantissas of 17 to 30 digits, the point anywhere among them or before them after zeros, and
// exponents that take them over the whole range of doubles and beyond its ends, against their
// first 18 significant digits as from_chars reads them.
TEST(RealRule, LongMantissasAgreeWithTheirFirstEighteenDigits) {
  std::mt19937_64 random(8128);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<std::uint64_t>(n)); };
  for (int i = 0; i < 1'000'000; ++i) {
    const int digits = pick(3) != 0 ? 17 + pick(2) : 19 + pick(12);
    const int zeros = pick(4) == 0 ? pick(5) : 0;  // 0.000ddd: zeros after the point
    const int point = zeros > 0 ? 0 : pick(digits + 1);  // digits before the point
    std::string text =
        zeros > 0 ? std::string("0.").append(static_cast<std::size_t>(zeros - 1), '0') : "";
    std::string truncated = text;
    for (int d = 0; d < digits; ++d) {
      if (d == point && zeros == 0 && point < digits) {
        text += '.';
        truncated += '.';
      }
      const char digit = static_cast<char>('0' + (d == 0 ? 1 + pick(9) : pick(10)));
      text += digit;
      truncated += d < 18 ? digit : '0';
    }
    // The first digit's power of ten from -345 to 310.
    const int leading = zeros > 0 ? -zeros : point - 1;
    const std::string exponent = std::to_string(-345 + pick(656) - leading);
    text.append(1, 'e').append(exponent);
    truncated.append(1, 'e').append(exponent);
    const bool negative = pick(2) == 0;
    const RealRuleResult result = parse((negative ? "-" : "") + text);
    const RealRuleResult expected = reading_of_eighteen_digits(truncated, negative);
    ASSERT_EQ(bits_of(result.value), bits_of(expected.value))
        << text << " read as " << std::hexfloat << result.value << ", expected " << expected.value;
    ASSERT_EQ(result.out_of_range, expected.out_of_range) << text;
  }
}

// Full-precision texts at the rounding steps that matter: exact ties between two doubles, which
// go to the even one (also when a digit beyond the 18th would have tipped the text over), and
// the ends of the range, where the rule's limits are decided on the 18-digit decimal.
// 2^-1074 = 4.9406564584124654417...e-324, 3 * 2^-1075 = 7.4109846876186981626...e-324, the
// midpoint below DBL_MIN 2.2250738585072011360...e-308, DBL_MAX plus half a unit
// 1.7976931348623158079...e308, 2^1024 = 1.7976931348623159077...e308.
TEST(RealRule, FullPrecisionTextsAtTiesAndAtTheEndsOfTheRange) {
  constexpr double TIE_BASE = 4503599627370496.0;  // 2^52, where doubles are a unit apart
  expect_results({
      {"4503599627370496.5", TIE_BASE, false},
      {"4503599627370497.5", TIE_BASE + 2, false},
      {"-4503599627370497.5", -(TIE_BASE + 2), false},
      {"4503599627370496.50000000000000001", TIE_BASE, false},  // the 1 is beyond the 18th digit
      {"4503599627370496.51", TIE_BASE + 1, false},
      {"2251799813685248.25", TIE_BASE / 2, false},  // half a unit of 2^51's 0.5
      {"2251799813685248.75", TIE_BASE / 2 + 1, false},
      {"18014398509481986", 4 * TIE_BASE, false},  // 2^54 + 2, halfway to 2^54 + 4
      {"18014398509481990", 4 * TIE_BASE + 8, false},
      {"9007199254740993e-16", 0.9007199254740993, false},
      {"1.25000000000000000", 1.25, false},  // 18 digits: beyond 2^53, yet a binary fraction
      {"0.500000000000000000", 0.5, false},
      {"1234.5678901234567", 1234.5678901234567, false},
      {"0.30000000000000004", 0.30000000000000004, false},
      {"1.7976931348623157e+308", DBL_MAX, false},
      {"-1.7976931348623157e+308", -DBL_MAX, false},
      {"1.7976931348623159e+308", DBL_MAX, false},  // rounds to infinity, below 2^1024
      {"1.79769313486231590e+308", DBL_MAX, false},
      {"1.79769313486231591e+308", DBL_MAX, true},
      {"2.2250738585072014e-308", DBL_MIN, false},
      {"2.2250738585072012e-308", DBL_MIN, false},
      {"2.2250738585072011e-308", 0x0.fffffffffffffp-1022, false},
      {"2.2250738585072011361e-308", 0x0.fffffffffffffp-1022, false},  // above the midpoint
                                                                        // only after 18 digits
      {"7.4109846876186982e-324", 2 * DBL_TRUE_MIN, false},
      {"7.4109846876186981e-324", DBL_TRUE_MIN, false},
      {"7.41098468761869816265e-324", DBL_TRUE_MIN, false},  // above 3 * 2^-1075 in digit 19
      {"9.8813129168249309e-324", 2 * DBL_TRUE_MIN, false},
      {"4.9406564584124655e-324", DBL_TRUE_MIN, false},
      {"4.9406564584124654e-324", 0.0, true},  // just below 2^-1074
      {"-4.9406564584124654e-324", -0.0, true},
      {"2.4703282292062328e-324", 0.0, true},  // above half of 2^-1074, still below it
      {"2.4703282292062327e-324", 0.0, true},
      {"-2.4703282292062327e-324", -0.0, true},
  });
}

}  // namespace
