#pragma once
// The six-decimal text of a magnitude below 1e12, where the rule is fixed notation with six
// decimals alone (no number of six decimals below it has more than 18 significant digits): the
// magnitude times 10^6 rounded to an integer by integer arithmetic, then written by the pair
// table. Inline, so that the writer of a drawing's Real lines takes it in whole and leaves the
// rest of the rule out of line.

#include <charconv>
#include <cstdint>
#include <cstring>

#include "convert/numbers/digit_pairs.h"
#include "convert/platform/bit_cast.h"

namespace six_decimal_text_detail {

inline constexpr std::uint64_t MILLION = 1'000'000;
inline constexpr int DECIMALS = 6;

}  // namespace six_decimal_text_detail

// The bits of 1e12, the first magnitude the rule writes otherwise; a non-negative double is
// below it exactly when its bits are (NaNs and infinities lie above).
inline constexpr std::uint64_t SIX_DECIMALS_ONLY_BELOW_BITS = 0x426D'1A94'A200'0000;

// A magnitude below 1e12 times 10^6, rounded to an integer, ties to even. The magnitude is
// m * 2^-s with a 53-bit m and s >= 13, so m * 10^6 < 2^73. Its low 10 bits are folded into a
// sticky bit so that the rest fits one word; the remaining shift, s - 10, leaves 3 bits or more
// to round on.
inline std::uint64_t round_to_millionths(double magnitude) {
  using six_decimal_text_detail::MILLION;
  const auto bits = platform::bit_cast<std::uint64_t>(magnitude);
  const int biased_exponent = static_cast<int>(bits >> 52);
  if (biased_exponent == 0) return 0;  // subnormal: far below half a millionth
  const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | std::uint64_t{1} << 52;
  const int shift = 1075 - biased_exponent - 10;
  if (shift >= 64) return 0;  // below 2^-21, under half a millionth

  const std::uint64_t low_part = (m & 0xFFFF'FFFF) * MILLION;  // below 2^52
  const std::uint64_t high_part = (m >> 32) * MILLION;          // below 2^41
  const std::uint64_t low = low_part + (high_part << 32);
  const std::uint64_t high = (high_part >> 32) + (low < low_part ? 1 : 0);
  const std::uint64_t folded = (high << 54) | (low >> 10);
  const bool sticky = (low & 0x3FF) != 0;

  const std::uint64_t quotient = folded >> shift;
  const std::uint64_t remainder = folded & ((std::uint64_t{1} << shift) - 1);
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  const bool up = remainder > half || (remainder == half && (sticky || (quotient & 1) != 0));
  return quotient + (up ? 1 : 0);
}

// The whole part by std::to_chars, whose branches on the length measured faster here than the
// integer writer's shifted word on drawings' reals (most of one digit or of five), then the
// point and the six decimals as one word of three pairs from the table. Stores up to 20 bytes
// from `p`.
inline char* write_fixed_six(std::uint64_t millionths, char* p) {
  using namespace six_decimal_text_detail;
  p = std::to_chars(p, p + 20, millionths / MILLION).ptr;
  const auto decimals = static_cast<std::uint32_t>(millionths % MILLION);
  const auto pair = [](std::uint32_t two_digits) {
    std::uint16_t bytes;
    std::memcpy(&bytes, &DIGIT_PAIRS[2 * two_digits], 2);
    return std::uint64_t{bytes};
  };
  const std::uint32_t last_four = decimals % 10'000;
  const std::uint64_t text = '.' | pair(decimals / 10'000) << 8 | pair(last_four / 100) << 24 | pair(last_four % 100) << 40;
  std::memcpy(p, &text, sizeof text);
  return p + 1 + DECIMALS;
}
