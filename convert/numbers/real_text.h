#pragma once
// Double to the six-decimal text of an ASCII drawing's Real lines.
//
// NaNs and infinities are written "+NAN", "-NAN", "+INF", "-INF". Any other value is written
// with a "-" when its sign bit is set (negative zero and negatives that round to zero included,
// "-0.000000") and never a "+". The magnitude is rounded, ties to even on its exact binary
// value, to the nearest number with at most six decimals and at most 18 significant digits.
// Up to 40 digits of that number are written in fixed notation, six after the point: 12.5 gives
// 12.500000, 1e23 (exactly 99999999999999991611392) gives 99999999999999991600000.000000. From
// 35 digits before the point on, the 40-digit limit cuts decimals off, and at 40 digits the point
// goes as well; 1e40 and beyond are written as 1.<39 digits>e+40 and so on.

#include <cstddef>
#include <cstdint>

#include "convert/numbers/six_decimal_text.h"
#include "convert/platform/bit_cast.h"

inline constexpr std::size_t REAL_TEXT_MAX = 64;  // no real text is longer

// Writes the text of `value` at `out` (room for REAL_TEXT_MAX chars), returns its length; no
// terminator.
std::size_t format_real_text(double value, char* out);

// The same text, its end given: a magnitude below 1e12, nearly every real of a drawing, inline,
// any other by format_real_text.
inline char* write_real_text(double value, char* out) {
  const auto bits = platform::bit_cast<std::uint64_t>(value);
  const std::uint64_t magnitude_bits = bits & ~(std::uint64_t{1} << 63);
  if (magnitude_bits < SIX_DECIMALS_ONLY_BELOW_BITS) [[likely]] {
    *out = '-';
    out += bits >> 63;
    return write_fixed_six(round_to_millionths(platform::bit_cast<double>(magnitude_bits)), out);
  }
  return out + format_real_text(value, out);
}

// The straightforward exact method, kept for tests and benchmarks to compare the fast path
// against.
std::size_t format_real_text_exact(double value, char* out);

// The shortest text that reads back as the same double, as the 2-byte form's Real lines are
// written: std::to_chars's shortest form, with ".0" added where that text is all digits (100
// gives 100.0, negative zero -0.0), and NaNs and infinities as above. Room for REAL_TEXT_MAX
// chars; gives the length.
std::size_t format_shortest_real_text(double value, char* out);
