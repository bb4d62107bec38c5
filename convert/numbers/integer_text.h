#pragma once
// Integers as decimal text, the same characters std::to_chars writes: a '-' for a negative,
// then the digits without leading zeros. A number below 10^8, nearly every value of a drawing,
// is made as one word of eight digits from the pair table and shifted past its leading zeros,
// with no branch on its length, whose changes from value to value a branch would mispredict.
// Every writer stores up to INTEGER_TEXT_ROOM bytes from `at`, past the text's end as well, and
// gives the text's end.

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "convert/numbers/digit_pairs.h"

inline constexpr std::size_t INTEGER_TEXT_ROOM = 24;

namespace integer_text_detail {

// Below 10^8: the word's leading zeros shifted out, all eight bytes stored.
inline char* write_below_10_8(std::uint32_t n, char* at) {
  const int count = decimal_digit_count(n | 1);  // zero has one digit
  const std::uint64_t word = eight_digit_word(n) >> (8 * (8 - count));
  std::memcpy(at, &word, sizeof word);
  return at + count;
}

// Exactly eight digits, leading zeros kept.
inline char* write_eight_digits(std::uint32_t n, char* at) {
  const std::uint64_t word = eight_digit_word(n);
  std::memcpy(at, &word, sizeof word);
  return at + 8;
}

}  // namespace integer_text_detail

inline char* write_unsigned_text(std::uint64_t n, char* at) {
  using namespace integer_text_detail;
  constexpr std::uint64_t EIGHT = 100'000'000;
  if (n < EIGHT) [[likely]] return write_below_10_8(static_cast<std::uint32_t>(n), at);
  if (n < EIGHT * EIGHT) {
    at = write_below_10_8(static_cast<std::uint32_t>(n / EIGHT), at);
    return write_eight_digits(static_cast<std::uint32_t>(n % EIGHT), at);
  }
  at = write_below_10_8(static_cast<std::uint32_t>(n / (EIGHT * EIGHT)), at);  // at most 1844
  at = write_eight_digits(static_cast<std::uint32_t>(n / EIGHT % EIGHT), at);
  return write_eight_digits(static_cast<std::uint32_t>(n % EIGHT), at);
}

template <typename Integer>
inline char* write_integer_text(Integer value, char* at) {
  static_assert(std::is_integral_v<Integer> && sizeof(Integer) <= 8);
  if constexpr (std::is_signed_v<Integer>) {
    // The magnitude in the unsigned type: the least value has no negative of its own type.
    const std::int64_t wide = value;
    *at = '-';
    at += wide < 0 ? 1 : 0;
    const std::uint64_t magnitude = wide < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(wide)
                                             : static_cast<std::uint64_t>(wide);
    return write_unsigned_text(magnitude, at);
  } else {
    return write_unsigned_text(value, at);
  }
}
