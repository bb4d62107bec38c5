#pragma once
// The real rule on the texts the later releases' writers give nearly every Real in, and release
// 10's large coordinates: an optional minus, digits, a point and digits, eighteen digits at
// most in all, such as 12345.678901234567, -0.5 or 1000000000.000000. The digits are then an
// exact integer w and the text stands for w * 10^-d, rounded once: by one division where both
// are exact doubles, else by decimal_to_double, exactly as the rule rounds it.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

#include "convert/numbers/decimal_to_double.h"
#include "convert/numbers/six_decimal_real.h"
#include "convert/platform/byte_masks.h"

namespace plain_decimal_detail {

inline constexpr double EXACT_POWERS[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11,
                                          1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
inline constexpr std::uint64_t POWERS_OF_TEN[] = {1,
                                                  10,
                                                  100,
                                                  1'000,
                                                  10'000,
                                                  100'000,
                                                  1'000'000,
                                                  10'000'000,
                                                  100'000'000,
                                                  1'000'000'000,
                                                  10'000'000'000,
                                                  100'000'000'000,
                                                  1'000'000'000'000,
                                                  10'000'000'000'000,
                                                  100'000'000'000'000,
                                                  1'000'000'000'000'000,
                                                  10'000'000'000'000'000,
                                                  100'000'000'000'000'000,
                                                  1'000'000'000'000'000'000};

// The value of 1 to 8 digits at `p`, read as the last of eight with '0's before them; eight
// bytes are read.
inline std::uint64_t short_run(const char* p, std::size_t count) {
  constexpr std::uint64_t ZEROS = 0x3030'3030'3030'3030;
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  const auto shift = static_cast<unsigned>(8 * (8 - count));
  word = shift == 0 ? word : (word << shift) | (ZEROS >> (64 - shift));
  return six_decimal_detail::eight_digits_value(word);
}

// The value of 1 to 18 digits at `p`; each eight bytes read lie in [p, p + max(count, 8)).
inline std::uint64_t run_value(const char* p, std::size_t count) {
  if (count <= 8) return short_run(p, count);
  std::uint64_t last8;
  std::memcpy(&last8, p + count - 8, sizeof last8);
  const std::uint64_t low = six_decimal_detail::eight_digits_value(last8);
  if (count <= 16) return short_run(p, count - 8) * 100'000'000 + low;
  std::uint64_t middle8;
  std::memcpy(&middle8, p + count - 16, sizeof middle8);
  return (short_run(p, count - 16) * 100'000'000 + six_decimal_detail::eight_digits_value(middle8)) * 100'000'000 +
         low;
}

}  // namespace plain_decimal_detail

// The rule's value of [first, last) when it is such a text (at least one digit on each side of
// the point) and its rounding is decided quickly; false for any other, which takes the whole
// rule. Up to 16 bytes past `last` are read, as the reader's window allows; only the text's
// own bytes decide. No value of this form is out of range.
inline bool read_plain_decimal_real(const char* first, const char* last, double& value) {
  using namespace plain_decimal_detail;
  const bool negative = first != last && *first == '-';
  const char* const text = first + static_cast<std::size_t>(negative);
  const auto size = static_cast<std::size_t>(last - text);
  if (size < 3 || size > 19) return false;  // eighteen digits and the point at most
  // Which of the (up to 32) bytes are digits and which is a point.
  std::uint32_t digits = 0;
  std::uint32_t points = 0;
  digit_and_point_masks_16(text, digits, points);
  if (size > 16) {
    std::uint32_t more_digits = 0;
    std::uint32_t more_points = 0;
    digit_and_point_masks_16(text + 16, more_digits, more_points);
    digits |= more_digits << 16;
    points |= more_points << 16;
  }
  const std::uint32_t in_text = (std::uint32_t{1} << size) - 1;
  digits &= in_text;
  points &= in_text;
  // Every byte a digit but one point, with a digit on each side of it.
  if ((digits | points) != in_text || points == 0 || (points & (points - 1)) != 0) return false;
  const auto whole = static_cast<std::size_t>(std::countr_zero(points));
  const std::size_t decimals = size - 1 - whole;
  if (whole == 0 || decimals == 0) return false;
  const std::uint64_t w = run_value(text, whole) * POWERS_OF_TEN[decimals] + run_value(text + whole + 1, decimals);
  double magnitude;
  if (w <= std::uint64_t{1} << 53) {
    magnitude = static_cast<double>(w) / EXACT_POWERS[decimals];  // both exact: one rounding
  } else {
    const std::optional<double> nearest = decimal_to_double(w, -static_cast<int>(decimals));
    if (!nearest) return false;
    magnitude = *nearest;
  }
  value = negative ? -magnitude : magnitude;
  return true;
}
