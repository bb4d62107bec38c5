#include "convert/numbers/real_rule.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

#include "convert/numbers/decimal_to_double.h"
#include "convert/numbers/six_decimal_real.h"
#include "convert/platform/exact_decimal_text.h"

namespace {

constexpr int SIGNIFICANT_MAX = 18;

// An exponent this large cannot be made up for by the digits of any text that fits in memory;
// capping it keeps the arithmetic in range for "1e99999999999" and longer.
constexpr std::int64_t EXPONENT_CAP = 100'000'000'000'000'000;

// Range limits for a number written as 18 digits D (10^17 <= D < 10^18) times 10^X:
// 2^1024 = 179769313486231590.77... * 10^291 and 2^-1074 = 494065645841246544.17... * 10^-341.
constexpr int TOO_LARGE_EXPONENT = 291;
constexpr std::uint64_t TOO_LARGE_DIGITS = 179'769'313'486'231'591;  // from here on at 10^291
constexpr int TOO_SMALL_EXPONENT = -341;
constexpr std::uint64_t TOO_SMALL_DIGITS = 494'065'645'841'246'544;  // up to here at 10^-341

// Powers of ten that a double holds exactly.
constexpr double EXACT_POWERS[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int EXACT_POWER_MAX = 22;
constexpr std::uint64_t EXACT_INTEGER_MAX = std::uint64_t{1} << 53;

bool is_white_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

unsigned digit_value(char c) { return static_cast<unsigned>(static_cast<unsigned char>(c)) - '0'; }

// 10^0 to 10^19.
constexpr std::array<std::uint64_t, 20> POWERS_OF_TEN = [] {
  std::array<std::uint64_t, 20> powers{};
  std::uint64_t power = 1;
  for (std::uint64_t& p : powers) {
    p = power;
    power *= 10;  // wraps after 10^19, unused
  }
  return powers;
}();

// The eight bytes from `p` as one word, first byte lowest, with zeros for any byte at or after
// `last`; false when the text [first, last) is too short to hold a word around `p`.
bool load_word(const char* first, const char* p, const char* last, std::uint64_t& word) {
  if (last - p >= 8) {
    std::memcpy(&word, p, 8);
    return true;
  }
  if (last - first < 8) return false;
  std::memcpy(&word, last - 8, 8);  // the bytes up to `last`, shifted down to `p`
  word = p == last ? 0 : word >> (8 * (8 - (last - p)));
  return true;
}

// The leading decimal digits of a word, as many as there are (0 to 8) and their value, by
// arithmetic on all eight bytes at once instead of a loop whose end mispredicts.
struct DigitRun {
  int count;
  std::uint64_t value;
};

DigitRun digit_run(std::uint64_t word) {
  constexpr std::uint64_t ONES = 0x0101'0101'0101'0101;
  const std::uint64_t values = word ^ (0x30 * ONES);  // a digit's byte becomes 0 to 9
  // Bit 7 of a byte is set when it is not a digit (its value is 10 or more); a carry out of a
  // non-digit byte can only disturb the bytes above it, never the first non-digit.
  const std::uint64_t not_digit = ((values + 0x76 * ONES) | values) & (0x80 * ONES);
  const int count = std::countr_zero(not_digit) / 8;
  if (count == 0) return {0, 0};
  // The digits moved to the top bytes, so that the bytes below them read as leading zeros.
  std::uint64_t v = values << (8 * (8 - count));
  v = v * 10 + (v >> 8);  // pairs of digits in every other byte
  v = (((v & 0x0000'00FF'0000'00FF) * (100 + (std::uint64_t{1'000'000} << 32))) +
       (((v >> 16) & 0x0000'00FF'0000'00FF) * (1 + (std::uint64_t{10'000} << 32)))) >>
      32;
  return {count, v};
}

// The number of decimal digits of n > 0 (at most 19): from its bit length, floor(log10(2^bits))
// or one more.
int decimal_length(std::uint64_t n) {
  const int bits = 64 - std::countl_zero(n);
  const int guess = bits * 1233 >> 12;  // 1233 / 4096 is just above log10(2)
  return guess + (n >= POWERS_OF_TEN[static_cast<std::size_t>(guess)] ? 1 : 0);
}

// Digits before and after a point, each fewer than eight: the usual Real line, such as
// 12345.678901 or -0.500000. Gives the digits and the exponent and the end of the mantissa;
// false when the text takes the general way (longer runs, too short a text to load words).
bool scan_short_mantissa(const char* first, const char*& p, const char* last, std::uint64_t& digits,
                         std::int64_t& exponent, bool& any_digit) {
  std::uint64_t word;
  if (!load_word(first, p, last, word)) return false;
  const DigitRun whole = digit_run(word);
  if (whole.count == 8) return false;
  const char* q = p + whole.count;
  DigitRun fraction = {0, 0};
  if (q != last && *q == '.') {
    ++q;
    if (!load_word(first, q, last, word)) return false;
    fraction = digit_run(word);
    if (fraction.count == 8) return false;
    q += fraction.count;
  }
  // At most 14 digits in all, so the 18-digit limit cannot apply.
  digits = whole.value * POWERS_OF_TEN[fraction.count] + fraction.value;
  exponent = -fraction.count;
  any_digit = whole.count + fraction.count > 0;
  p = q;
  return true;
}

// The word at p (see load_word()) in a text of at least eight bytes, where it always loads.
std::uint64_t word_at(const char* first, const char* p, const char* last) {
  std::uint64_t word = 0;
  load_word(first, p, last, word);
  return word;
}

// A run of eight digits or more at p, `run` being its first eight: the run, read on a word at a
// time while it has at most 18 digits (a longer one is cut short above 18). The words'
// addresses do not depend on the digits found, so their loads need not wait for them.
DigitRun continued_run(const char* first, const char* p, const char* last, DigitRun run) {
  for (const char* at = p + 8; run.count <= SIGNIFICANT_MAX; at += 8) {
    const DigitRun part = digit_run(word_at(first, at, last));
    run = {run.count + part.count, run.value * POWERS_OF_TEN[part.count] + part.value};
    if (part.count < 8) break;
  }
  return run;
}

// The run of digits at p (in a text of at least eight bytes): its length and its value, both
// meaningful only when it has at most 18 digits.
DigitRun read_run(const char* first, const char* p, const char* last) {
  const DigitRun run = digit_run(word_at(first, p, last));
  return run.count < 8 ? run : continued_run(first, p, last, run);
}

// Digits before and after a point, at most 18 in all, leading zeros included: the
// full-precision Real lines of later releases that scan_short_mantissa() leaves, such as
// 1234.5678901234567 or 0.30000000000000004. Gives the digits and the exponent and the end of
// the mantissa; false when the text takes the general way (more digits, a text too short to
// load words).
bool scan_long_mantissa(const char* first, const char*& p, const char* last, std::uint64_t& digits,
                        std::int64_t& exponent, bool& any_digit) {
  if (last - first < 8) return false;
  const DigitRun whole = read_run(first, p, last);
  const char* q = p + whole.count;
  DigitRun fraction = {0, 0};
  if (q != last && *q == '.') {
    ++q;
    fraction = read_run(first, q, last);
    q += fraction.count;
  }
  // At most 18 digits in all, leading zeros included, so the 18-digit limit cannot apply.
  if (whole.count + fraction.count > SIGNIFICANT_MAX) return false;
  digits = whole.value * POWERS_OF_TEN[fraction.count] + fraction.value;
  exponent = -fraction.count;
  any_digit = whole.count + fraction.count > 0;
  p = q;
  return true;
}

bool starts_with(const char* p, const char* last, const char* word) {
  for (; *word != '\0'; ++word, ++p) {
    if (p == last || *p != *word) return false;
  }
  return true;
}

// digits * 10^exponent (digits non-zero, `digit_count` of them, at most 18; the magnitude in
// range) rounded by the library's exact conversion of the text "<digits>e<exponent>": the way
// for the rare digits and exponent where decimal_to_double() cannot decide the rounding.
double rounded_by_exact_text(std::uint64_t digits, int digit_count, int exponent) {
  char text[32];  // 18 digits, "e", an exponent of at most three digits and its sign
  std::uint64_t rest = digits;
  for (int i = digit_count - 1; i >= 0; --i, rest /= 10) text[i] = static_cast<char>('0' + rest % 10);
  text[digit_count] = 'e';
  char* end = std::to_chars(text + digit_count + 1, text + sizeof text, exponent).ptr;
  // Only a magnitude between the largest double and 2^1024 is too large here; it keeps the largest.
  return exact_text::text_to_double(text, end, std::numeric_limits<double>::max());
}

RealRuleResult with_sign(double magnitude, bool negative, bool out_of_range) {
  return {negative ? -magnitude : magnitude, out_of_range};
}

// digits * 10^exponent, digits non-zero with at most 18 digits (`digit_count` of them, or -1
// when they were not counted), rounded to the nearest double: exactly in doubles where both
// operands fit, the range limits of the rule on the decimal, then the 64-bit mantissa method.
RealRuleResult round_to_double(std::uint64_t digits, int digit_count, std::int64_t exponent,
                               bool negative) {
  // Both operands exact, so the one rounding of the product or quotient is the only one; such a
  // value is always in range. Most texts of a drawing take this way.
  if (digits <= EXACT_INTEGER_MAX && exponent >= -EXACT_POWER_MAX && exponent <= EXACT_POWER_MAX) {
    const double d = static_cast<double>(digits);
    const double magnitude = exponent < 0 ? d / EXACT_POWERS[-exponent] : d * EXACT_POWERS[exponent];
    return with_sign(magnitude, negative, false);
  }

  if (digit_count < 0) digit_count = decimal_length(digits);
  const std::uint64_t normalized = digits * POWERS_OF_TEN[SIGNIFICANT_MAX - digit_count];
  const std::int64_t normalized_exponent = exponent - (SIGNIFICANT_MAX - digit_count);
  if (normalized_exponent > TOO_LARGE_EXPONENT ||
      (normalized_exponent == TOO_LARGE_EXPONENT && normalized >= TOO_LARGE_DIGITS)) {
    return with_sign(std::numeric_limits<double>::max(), negative, true);
  }
  if (normalized_exponent < TOO_SMALL_EXPONENT ||
      (normalized_exponent == TOO_SMALL_EXPONENT && normalized <= TOO_SMALL_DIGITS)) {
    return with_sign(0.0, negative, true);
  }

  // From here on 2^-1074 < magnitude < 2^1024, and -341 <= exponent <= 308.
  const int q = static_cast<int>(exponent);
  if (const std::optional<double> nearest = decimal_to_double(digits, q)) {
    // Only a magnitude between the largest double and 2^1024 rounds to infinity here; the rule
    // keeps the largest double for it.
    return with_sign(std::isinf(*nearest) ? std::numeric_limits<double>::max() : *nearest,
                     negative, false);
  }
  return with_sign(rounded_by_exact_text(digits, digit_count, q), negative, false);
}

}  // namespace

// Out of line from parse_real_rule(), whose usual texts then need none of the registers that
// this saves and restores.
[[gnu::noinline]] RealRuleResult parse_any_real_text(const char* first, const char* last) {
  const char* p = first;
  while (p != last && is_white_space(*p)) ++p;

  bool negative = false;
  bool explicit_sign = false;
  if (p != last && (*p == '+' || *p == '-')) {
    negative = *p == '-';
    explicit_sign = true;
    ++p;
  }

  if (explicit_sign && p != last && (*p == 'I' || *p == 'N')) {
    if (starts_with(p, last, "INF")) {
      return with_sign(std::numeric_limits<double>::infinity(), negative, false);
    }
    if (starts_with(p, last, "NAN")) {
      return with_sign(std::numeric_limits<double>::quiet_NaN(), negative, false);
    }
    return with_sign(0.0, negative, false);
  }

  // Mantissa: the first 18 significant digits go into `digits`; `exponent` counts the places
  // by which the point stands left of the end of them (negative) or right of it (positive).
  std::uint64_t digits = 0;
  int digit_count = -1;  // not counted on the short and long ways; the length of `digits` then
  std::int64_t exponent = 0;
  bool any_digit = false;
  if (!scan_short_mantissa(first, p, last, digits, exponent, any_digit) &&
      !scan_long_mantissa(first, p, last, digits, exponent, any_digit)) [[unlikely]] {
    // The general way, for texts under eight bytes and mantissas of more than 18 digits. Placed
    // out of the straight line of the short and long ways ([[unlikely]]), which keeps the
    // six-decimal texts, the most of a drawing, as fast as they were before the long way.
    // Leading zeros are skipped apart, so the digit loops only count.
    digit_count = 0;
    const char* const mantissa = p;
    while (p != last && *p == '0') ++p;
    for (; p != last; ++p) {
      const unsigned d = digit_value(*p);
      if (d > 9) break;
      if (digit_count < SIGNIFICANT_MAX) {
        digits = digits * 10 + d;
        ++digit_count;
      } else {
        ++exponent;
      }
    }
    any_digit = p != mantissa;
    if (p != last && *p == '.') {
      ++p;
      const char* const fraction = p;
      if (digit_count == 0) {
        while (p != last && *p == '0') ++p;
        exponent -= p - fraction;
      }
      for (; p != last; ++p) {
        const unsigned d = digit_value(*p);
        if (d > 9) break;
        if (digit_count < SIGNIFICANT_MAX) {
          digits = digits * 10 + d;
          ++digit_count;
          --exponent;
        }
      }
      any_digit = any_digit || p != fraction;
    }
  }
  if (!any_digit) return with_sign(0.0, negative, false);

  if (p != last && (*p == 'E' || *p == 'e')) {
    const char* q = p + 1;
    bool exponent_negative = false;
    if (q != last && (*q == '+' || *q == '-')) {
      exponent_negative = *q == '-';
      ++q;
    }
    std::int64_t written = 0;
    for (; q != last && digit_value(*q) <= 9; ++q) {
      if (written < EXPONENT_CAP) written = written * 10 + digit_value(*q);
    }
    exponent += exponent_negative ? -written : written;
  }

  if (digits == 0) return with_sign(0.0, negative, false);
  return round_to_double(digits, digit_count, exponent, negative);
}

// The usual Real lines first: an optional sign and a mantissa of at most 18 digits that ends
// the text, as six-decimal texts such as -12345.678901 and full-precision ones such as
// 1234.5678901234567 are; every other text takes the whole rule.
RealRuleResult parse_real_rule_past_six_decimals(const char* first, const char* last) {
  const char* p = first;
  const bool negative = p != last && *p == '-';
  if (p != last && (*p == '-' || *p == '+')) ++p;
  std::uint64_t digits = 0;
  std::int64_t exponent = 0;
  bool any_digit = false;
  if (scan_short_mantissa(first, p, last, digits, exponent, any_digit)) {
    // At most 14 digits and seven decimals: both operands exact, one rounding.
    if (any_digit && p == last) {
      return with_sign(static_cast<double>(digits) / EXACT_POWERS[-exponent], negative, false);
    }
  } else if (scan_long_mantissa(first, p, last, digits, exponent, any_digit) && any_digit && p == last &&
             digits != 0) {
    return round_to_double(digits, -1, exponent, negative);
  }
  return parse_any_real_text(first, last);
}

RealRuleResult parse_real_rule(const char* first, const char* last) {
  if (double value; read_six_decimal_real(first, last, value)) return {value, false};
  return parse_real_rule_past_six_decimals(first, last);
}
