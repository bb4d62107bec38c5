#pragma once
// The real rule on the texts that make up most of a drawing's Real lines, as the binary-to-ASCII
// conversion writes them: an optional minus, one to eight digits, a point and six decimals, such
// as 12345.678901 or -0.500000.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace six_decimal_detail {

constexpr std::uint64_t ONES = 0x0101'0101'0101'0101;

// Every byte of the word is a decimal digit.
inline bool all_digits(std::uint64_t word) {
  return (((word + 0x46 * ONES) | (word - 0x30 * ONES)) & (0x80 * ONES)) == 0;
}

// The value of eight digits, the first in the lowest byte: pairs, then fours, then all eight,
// in three multiplications.
inline std::uint64_t eight_digits_value(std::uint64_t word) {
  word -= 0x30 * ONES;
  word = word * 10 + (word >> 8);
  return (((word & 0x0000'00FF'0000'00FF) * (100 + (std::uint64_t{1'000'000} << 32))) +
          (((word >> 16) & 0x0000'00FF'0000'00FF) * (1 + (std::uint64_t{10'000} << 32)))) >>
         32;
}

}  // namespace six_decimal_detail

// The rule's value of [first, last) when it is such a text; false for any other, which takes
// the whole rule. Only the text's own bytes are read. The digits make at most 14 decimal
// digits, an exact double, and 10^6 is exact too, so their quotient is rounded once, exactly
// as the rule rounds it; no value of this form is out of range.
inline bool read_six_decimal_real(const char* first, const char* last, double& value) {
  using namespace six_decimal_detail;
  if constexpr (std::endian::native != std::endian::little) {
    return false;
  } else {
    const std::size_t size = static_cast<std::size_t>(last - first);
    if (size < 8 || size > 16 || last[-7] != '.') return false;
    const bool negative = first[0] == '-';
    const std::size_t whole_count = size - 7 - static_cast<std::size_t>(negative);
    if (whole_count == 0 || whole_count > 8) return false;
    // Both words lie in the text: the whole part and the point and decimals make eight bytes
    // at least.
    std::uint64_t whole;
    std::memcpy(&whole, first + static_cast<std::size_t>(negative), 8);
    std::uint64_t fraction;
    std::memcpy(&fraction, last - 8, 8);
    // The whole part's digits moved to the top bytes with '0's below them; the decimals are the
    // last word's top six bytes, with two '0's below them.
    const unsigned shift = static_cast<unsigned>(8 * (8 - whole_count));
    whole = whole << shift | ((0x30 * ONES) & ~(~std::uint64_t{0} << shift));
    fraction = (fraction & ~std::uint64_t{0xFFFF}) | 0x3030;
    if (!all_digits(whole) || !all_digits(fraction)) return false;
    const std::uint64_t digits = eight_digits_value(whole) * 1'000'000 + eight_digits_value(fraction);
    const double magnitude = static_cast<double>(digits) / 1e6;
    value = negative ? -magnitude : magnitude;
    return true;
  }
}
