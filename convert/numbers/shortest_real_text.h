#pragma once
// The shortest real text of the later forms (format_shortest_real_text) laid out inline, so that
// the 2-byte form's emitter takes the search and the layout in whole; NaNs, infinities and the
// integers of 2^53 or more are left out of line.

#include <cstdint>
#include <cstring>

#include "convert/numbers/digit_pairs.h"
#include "convert/numbers/real_text.h"
#include "convert/numbers/shortest_decimal.h"
#include "convert/platform/bit_cast.h"
#include "convert/platform/digit_lanes.h"

// An integer-valued double of 2^53 or more, written exactly, as std::to_chars writes it where
// its fixed notation is no longer than its exponential one (below 10^23, so 128 bits hold it).
char* write_exact_integer_text(double magnitude, char* p);

namespace shortest_real_text_detail {

// The digits of a number below 10^17 as text held in registers: the sixteen last, leading zeros
// and all, in `low` (first digit in its lowest byte, as memory holds it), and the first of
// seventeen in `top`.
struct DigitText {
  SixteenDigitText low;
  char top;
};

inline DigitText digit_text(std::uint64_t n) {
  constexpr std::uint64_t SIXTEEN = 10'000'000'000'000'000;
  DigitText text;
  text.low = sixteen_digit_text(n % SIXTEEN);
  text.top = static_cast<char>('0' + n / SIXTEEN);
  return text;
}

inline void store16(char* p, decltype(DigitText::low) bytes) { std::memcpy(p, &bytes, 16); }

// std::to_chars's shortest form of a non-zero decimal: fixed notation where it is no longer
// than the exponential one (an integer-valued double written exactly, then ".0" added), else
// d.ddde+XX. The digits are made once, in registers, and stored in pieces of 16 bytes around
// the point, shifted as the layout needs them: no byte is read back from memory. `p` has room
// for REAL_TEXT_MAX chars, past the text's end as well.
inline char* write_shortest_layout(const ShortestDecimal& decimal, double magnitude, char* p) {
  const int count = decimal_digit_count(decimal.digits);  // 1 to 17
  const int e = decimal.exponent;
  const int point = count + e;  // digits before the point in fixed notation

  // The text is `first` followed by the 16 bytes of `rest`: its first digit and the others for
  // seventeen digits, else its first 16 digits (only `count` of them meaningful).
  const DigitText text = digit_text(decimal.digits);
  char first = text.top;
  auto rest = text.low;
  if (count < 17) {
    const auto digits = text.low >> (8 * (16 - count));
    first = static_cast<char>(digits);
    rest = digits >> 8;
  }

  // 12345.678901234567, 1 to 16 digits on each side: fixed notation is never the longer.
  if (e < 0 && point > 0) {
    p[0] = first;
    store16(p + 1, rest);
    p[point] = '.';
    store16(p + point + 1, rest >> (8 * (point - 1)));
    return p + count + 1;
  }

  const int scientific_exponent = point - 1;
  const int exponent_length = scientific_exponent >= 100 || scientific_exponent <= -100 ? 3 : 2;
  const int scientific_length = count + (count > 1 ? 1 : 0) + 2 + exponent_length;
  const int fixed_length = e >= 0 ? point : count + 1 - scientific_exponent;
  if (fixed_length <= scientific_length) {
    if (e < 0) {  // 0.000123: at most four zeros after the point
      std::memcpy(p, "0.000000", 8);
      p[2 - point] = first;
      store16(p + 3 - point, rest);
      return p + fixed_length;
    }
    if (e > 0 && magnitude >= 0x1p53) {
      p = write_exact_integer_text(magnitude, p);
    } else {  // 1500: at most five zeros after the digits
      p[0] = first;
      store16(p + 1, rest);
      std::memcpy(p + count, "00000000", 8);
      p += point;
    }
    std::memcpy(p, ".0", 2);
    return p + 2;
  }

  p[0] = first;
  if (count > 1) {
    p[1] = '.';
    store16(p + 2, rest);
    p += count + 1;
  } else {
    p += 1;
  }
  *p++ = 'e';
  int x = scientific_exponent;
  *p++ = x < 0 ? '-' : '+';
  if (x < 0) x = -x;
  if (x >= 100) {
    *p++ = static_cast<char>('0' + x / 100);
    x %= 100;
  }
  write_digit_pair(p, static_cast<std::uint32_t>(x));
  return p + 2;
}

}  // namespace shortest_real_text_detail

// The text of format_shortest_real_text, its end given (room for REAL_TEXT_MAX chars).
inline char* write_shortest_real_text(double value, char* out) {
  using namespace shortest_real_text_detail;
  const auto bits = platform::bit_cast<std::uint64_t>(value);
  if (((bits >> 52) & 0x7FF) == 0x7FF) [[unlikely]] return out + format_shortest_real_text(value, out);
  *out = '-';
  char* p = out + (bits >> 63);
  const double magnitude = platform::bit_cast<double>(bits & ~(std::uint64_t{1} << 63));
  const ShortestDecimal decimal = shortest_decimal(magnitude);
  if (decimal.digits == 0) {
    std::memcpy(p, "0.0", 3);
    return p + 3;
  }
  return write_shortest_layout(decimal, magnitude, p);
}
