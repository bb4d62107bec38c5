#pragma once
// The integer rule on the code lines of a drawing as its writers right-align them ("  8",
// " 10", "100") and on integers of the same shape, without trimming first and without a
// branch on how many blanks or digits there are.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace aligned_digits_detail {

constexpr std::uint64_t ONES = 0x0101'0101'0101'0101;
constexpr std::uint64_t HIGH_BITS = 0x8080'8080'8080'8080;

// The high bit of every byte of `word` that is not zero.
inline std::uint64_t nonzero_bytes(std::uint64_t word) {
  constexpr std::uint64_t LOW_BITS = ~HIGH_BITS;
  return (((word & LOW_BITS) + LOW_BITS) | word) & HIGH_BITS;
}

}  // namespace aligned_digits_detail

// The integer rule on a line of at most eight characters that is blanks and then one to four
// digits, as the drawings' writers right-align code lines: its value; false for any other line,
// which is trimmed and read by the whole rule. Eight bytes are read from `text` (the window's
// padding allows it), and only the line's own decide.
inline bool read_aligned_digits(const char* text, std::size_t size, std::int32_t& value) {
  using namespace aligned_digits_detail;
  if constexpr (std::endian::native != std::endian::little) return false;
  if (size - 1 >= 8) return false;  // size - 1 wraps for an empty line
  std::uint64_t word;
  std::memcpy(&word, text, sizeof word);
  word &= ~std::uint64_t{0} >> (64 - 8 * size);
  // The bytes past the line are zero, no blank, so a line of blanks leaves no digit.
  const auto blanks = static_cast<std::size_t>(std::countr_zero(nonzero_bytes(word ^ (0x20 * ONES))) / 8);
  const std::size_t digits = size - blanks;
  if (digits - 1 >= 4) return false;
  // The digits as the last of four, '0's before them.
  const auto shift = static_cast<unsigned>(8 * (4 - digits));
  std::uint32_t x = static_cast<std::uint32_t>((word >> (8 * blanks)) << shift) | (0x3030'3030u & ((1u << shift) - 1));
  if ((((x + 0x4646'4646u) | (x - 0x3030'3030u)) & 0x8080'8080u) != 0) return false;
  x -= 0x3030'3030u;
  x = ((x * 10) + (x >> 8)) & 0x00FF'00FF;
  value = static_cast<std::int32_t>(((x * 100) + (x >> 16)) & 0xFFFF);
  return true;
}

