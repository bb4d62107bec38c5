#include "convert/numbers/real_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "convert/numbers/digit_pairs.h"
#include "convert/numbers/integer_text.h"
#include "convert/numbers/six_decimal_text.h"
#include "convert/numbers/shortest_decimal.h"
#include "convert/numbers/special_real_text.h"
#include "convert/platform/bit_cast.h"
#include "convert/platform/digit_lanes.h"
#include "convert/platform/exact_decimal_text.h"

namespace {

constexpr int DECIMALS = 6;
constexpr int SIGNIFICANT_MAX = 18;
constexpr int DIGITS_MAX = 40;  // longest digit string written; exponential form beyond it

// Below 1e12 a number with six decimals has at most 18 significant digits, so the digit limit
// never applies and fixed notation with six decimals is the whole rule.
constexpr double SIX_DECIMALS_ONLY_BELOW = 1e12;
// Below 1e18 the 18 significant digits of a number, scaled to an integer, fit one word.
constexpr double EIGHTEEN_DIGITS_IN_A_WORD_BELOW = 1e18;

char* write_zeros(char* p, int count) {
  std::memset(p, '0', static_cast<std::size_t>(count));
  return p + count;
}

char* write_digits(char* p, const char* digits, int count) {
  std::memcpy(p, digits, static_cast<std::size_t>(count));
  return p + count;
}

// The exponent of the exponential form: at least two digits.
char* write_exponent(char* p, int exponent) {
  *p++ = 'e';
  *p++ = '+';
  if (exponent < 10) *p++ = '0';
  return std::to_chars(p, p + 4, exponent).ptr;
}

// A magnitude of 1e12 or more: its 18 significant digits `sig`, `before_point` (13 or more) of
// them, padded with zeros, standing before the point.
char* write_eighteen_digits(const char* sig, int before_point, char* p) {
  if (before_point > DIGITS_MAX) {
    *p++ = sig[0];
    *p++ = '.';
    p = write_digits(p, sig + 1, SIGNIFICANT_MAX - 1);
    p = write_zeros(p, DIGITS_MAX - SIGNIFICANT_MAX);
    return write_exponent(p, before_point - 1);
  }
  if (before_point <= SIGNIFICANT_MAX) {
    p = write_digits(p, sig, before_point);
    *p++ = '.';
    p = write_digits(p, sig + before_point, SIGNIFICANT_MAX - before_point);
    return write_zeros(p, before_point + DECIMALS - SIGNIFICANT_MAX);
  }
  p = write_digits(p, sig, SIGNIFICANT_MAX);
  p = write_zeros(p, before_point - SIGNIFICANT_MAX);
  const int decimals = std::min(DECIMALS, DIGITS_MAX - before_point);
  if (decimals == 0) return p;
  *p++ = '.';
  return write_zeros(p, decimals);
}

// A magnitude from 1e12 to below 1e18, `before_point` (13 to 18) digits before the point: its 18
// significant digits are the magnitude times 10^(18 - before_point) rounded to an integer, ties
// to even, below 10^18 or at it after a carry. The magnitude is m * 2^-s with -7 <= s <= 13,
// so the product with the power of ten is exact in 128 bits. The digits kept after the point,
// at most five, are padded with zeros to six. Stores up to 30 bytes from `p`.
char* write_eighteen_digit_fixed(double magnitude, char* p) {
  __extension__ typedef unsigned __int128 Uint128;
  const int before_point = decimal_digit_count(static_cast<std::uint64_t>(magnitude));
  const int kept = SIGNIFICANT_MAX - before_point;
  const std::uint64_t unit = POWERS_OF_TEN_64[static_cast<std::size_t>(kept)];
  const auto bits = platform::bit_cast<std::uint64_t>(magnitude);
  const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | std::uint64_t{1} << 52;
  const int shift = 1075 - static_cast<int>(bits >> 52);
  const Uint128 scaled = Uint128{m} * unit;
  std::uint64_t digits;
  if (shift <= 0) {
    digits = static_cast<std::uint64_t>(scaled << -shift);
  } else {
    const auto quotient = static_cast<std::uint64_t>(scaled >> shift);
    const Uint128 remainder = scaled & ((Uint128{1} << shift) - 1);
    const Uint128 half = Uint128{1} << (shift - 1);
    digits = quotient + (remainder > half || (remainder == half && (quotient & 1) != 0) ? 1 : 0);
  }
  p = write_unsigned_text(digits / unit, p);
  *p++ = '.';
  // The kept decimals are the last of eight digits; '0's fill the word past them.
  constexpr std::uint64_t ZEROS = 0x3030'3030'3030'3030;
  const std::uint64_t word = eight_digit_word(static_cast<std::uint32_t>(digits % unit));
  const std::uint64_t decimals = kept == 0 ? ZEROS : (word >> (8 * (8 - kept))) | (ZEROS << (8 * kept));
  std::memcpy(p, &decimals, sizeof decimals);
  return p + DECIMALS;
}

// Correctly rounded 18 significant digits of the exact binary value, ties to even. A carry into
// a new digit (the double nearest 1e153 lies below it and rounds up to 10^153) shows in the
// exponent, so the layout needs no carry of its own.
char* write_large_magnitude(double magnitude, char* p) {
  char sci[32];  // d.ddddddddddddddddde+XXX
  const char* end = exact_text::scientific_text(magnitude, SIGNIFICANT_MAX - 1, sci, sci + sizeof sci);
  char sig[SIGNIFICANT_MAX];
  sig[0] = sci[0];
  std::memcpy(sig + 1, sci + 2, SIGNIFICANT_MAX - 1);
  int exponent = 0;
  for (const char* q = sci + SIGNIFICANT_MAX + 3; q != end; ++q) exponent = exponent * 10 + (*q - '0');
  return write_eighteen_digits(sig, exponent + 1, p);
}

// An unsigned integer of up to 1152 bits, just the operations that the exact method needs.
class BigUint {
 public:
  explicit BigUint(std::uint64_t value) {
    limbs_[0] = static_cast<std::uint32_t>(value);
    limbs_[1] = static_cast<std::uint32_t>(value >> 32);
    size_ = 2;
    trim();
  }

  bool is_zero() const { return size_ == 0; }

  void multiply(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (int i = 0; i < size_; ++i) {
      const std::uint64_t t = std::uint64_t{limbs_[i]} * factor + carry;
      limbs_[i] = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
    if (carry != 0) limbs_[size_++] = static_cast<std::uint32_t>(carry);
  }

  void shift_left(int bits) {
    if (size_ == 0) return;
    const int words = bits / 32;
    const int rest = bits % 32;
    std::uint32_t shifted[LIMBS] = {};
    for (int i = 0; i < size_; ++i) {
      const std::uint64_t v = std::uint64_t{limbs_[i]} << rest;
      shifted[i + words] |= static_cast<std::uint32_t>(v);
      shifted[i + words + 1] |= static_cast<std::uint32_t>(v >> 32);
    }
    size_ += words + 1;
    std::memcpy(limbs_, shifted, sizeof limbs_);
    trim();
  }

  // Returns whether any bit shifted out was set.
  bool shift_right(int bits) {
    const int words = bits / 32;
    const int rest = bits % 32;
    bool lost = false;
    for (int i = 0; i < std::min(words, size_); ++i) lost |= limbs_[i] != 0;
    if (words >= size_) {
      size_ = 0;
      return lost;
    }
    lost |= (limbs_[words] & ((std::uint32_t{1} << rest) - 1)) != 0;
    for (int i = 0; i + words < size_; ++i) {
      const std::uint64_t high = i + words + 1 < size_ ? limbs_[i + words + 1] : 0;
      limbs_[i] = static_cast<std::uint32_t>(((high << 32) | limbs_[i + words]) >> rest);
    }
    size_ -= words;
    trim();
    return lost;
  }

  // Divides in place and returns the remainder.
  std::uint32_t divide(std::uint32_t divisor) {
    std::uint64_t remainder = 0;
    for (int i = size_ - 1; i >= 0; --i) {
      const std::uint64_t current = (remainder << 32) | limbs_[i];
      limbs_[i] = static_cast<std::uint32_t>(current / divisor);
      remainder = current % divisor;
    }
    trim();
    return static_cast<std::uint32_t>(remainder);
  }

 private:
  // A double times 10^7 is below 2^1048.
  static constexpr int LIMBS = 36;

  void trim() {
    while (size_ > 0 && limbs_[size_ - 1] == 0) --size_;
  }

  std::uint32_t limbs_[LIMBS] = {};
  int size_ = 0;
};

// The decimal digits of `n` (destroyed), left-padded with zeros to at least `min_digits`.
int write_decimal(BigUint& n, int min_digits, char* out) {
  std::uint32_t chunks[40];  // nine digits each
  int count = 0;
  while (!n.is_zero()) chunks[count++] = n.divide(1'000'000'000);
  char text[400];
  char* p = text;
  for (int i = count - 1; i >= 0; --i) {
    char chunk[9];
    std::uint32_t c = chunks[i];
    for (int k = 8; k >= 0; --k, c /= 10) chunk[k] = static_cast<char>('0' + c % 10);
    p = write_digits(p, chunk, 9);
  }
  const char* first = text;
  while (first != p && *first == '0') ++first;
  const int digits = static_cast<int>(p - first);
  const int padding = std::max(0, min_digits - digits);
  write_zeros(out, padding);
  std::memcpy(out + padding, first, static_cast<std::size_t>(digits));
  return padding + digits;
}

// The magnitude rounded by the rule, times 10^6, as a digit string without leading zeros (empty
// for zero); returns its length. Takes the exact decimal expansion down to the seventh decimal,
// notes whether anything non-zero lies beyond, and rounds by hand.
int rounded_millionths(double magnitude, char* out) {
  const auto bits = platform::bit_cast<std::uint64_t>(magnitude);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  const int biased_exponent = static_cast<int>(bits >> 52);
  const std::uint64_t mantissa = biased_exponent == 0 ? fraction : fraction | std::uint64_t{1} << 52;
  const int exponent = biased_exponent == 0 ? -1074 : biased_exponent - 1075;

  // floor(magnitude * 10^7), and whether that dropped anything.
  BigUint scaled(mantissa);
  scaled.multiply(10'000'000);
  bool beyond = false;
  if (exponent >= 0) {
    scaled.shift_left(exponent);
  } else {
    beyond = scaled.shift_right(-exponent);
  }

  // digits[0] is room for a carry; the expansion follows, at least one digit before the point.
  char digits[400];
  digits[0] = '0';
  char* const expansion = digits + 1;
  const int count = write_decimal(scaled, 8, expansion);
  const int before_point = count - 7;  // more than one only when the first digit is not zero
  const int keep =
      before_point > SIGNIFICANT_MAX - DECIMALS ? SIGNIFICANT_MAX : before_point + DECIMALS;

  for (int i = keep + 1; i < count; ++i) beyond |= expansion[i] != '0';
  const char next = expansion[keep];
  const bool last_odd = (expansion[keep - 1] - '0') % 2 == 1;
  if (next > '5' || (next == '5' && (beyond || last_odd))) {
    int i = keep - 1;
    while (expansion[i] == '9') expansion[i--] = '0';  // stops at digits[0] at the latest
    ++expansion[i];
  }

  const char* first = digits;
  const char* const kept_end = expansion + keep;
  while (first != kept_end && *first == '0') ++first;
  const int length = static_cast<int>(kept_end - first);
  if (length == 0) return 0;
  std::memcpy(out, first, static_cast<std::size_t>(length));
  const int trailing = before_point + DECIMALS - keep;
  write_zeros(out + length, trailing);
  return length + trailing;
}

// Lays out the digit string of a magnitude times 10^6, step by step as the rule is worded.
char* write_layout(const char* digits, int length, char* p) {
  if (length == 0) {
    std::memcpy(p, "0.000000", 8);
    return p + 8;
  }
  const int e = length - DECIMALS;  // digits before the point
  if (e <= 0) {
    *p++ = '0';
    *p++ = '.';
    p = write_zeros(p, -e);
    return write_digits(p, digits, length);
  }
  if (e <= DIGITS_MAX) {
    const int written = std::min(length, DIGITS_MAX);
    p = write_digits(p, digits, e);
    if (written == e) return p;
    *p++ = '.';
    return write_digits(p, digits + e, written - e);
  }
  *p++ = digits[0];
  *p++ = '.';
  p = write_digits(p, digits + 1, DIGITS_MAX - 1);
  return write_exponent(p, e - 1);
}

}  // namespace

std::size_t format_real_text(double value, char* out) {
  const bool negative = std::signbit(value);
  const double magnitude = std::fabs(value);
  if (!(magnitude <= std::numeric_limits<double>::max())) {
    return write_special_real_text(negative, std::isnan(magnitude), out);
  }
  char* p = out;
  if (negative) *p++ = '-';
  if (magnitude < SIX_DECIMALS_ONLY_BELOW) {
    p = write_fixed_six(round_to_millionths(magnitude), p);
  } else if (magnitude < EIGHTEEN_DIGITS_IN_A_WORD_BELOW) {
    p = write_eighteen_digit_fixed(magnitude, p);
  } else {
    p = write_large_magnitude(magnitude, p);
  }
  return static_cast<std::size_t>(p - out);
}

std::size_t format_real_text_exact(double value, char* out) {
  const bool negative = std::signbit(value);
  if (std::isnan(value) || std::isinf(value)) return write_special_real_text(negative, std::isnan(value), out);
  char* p = out;
  if (negative) *p++ = '-';
  char digits[400];
  const int length = rounded_millionths(std::fabs(value), digits);
  p = write_layout(digits, length, p);
  return static_cast<std::size_t>(p - out);
}
