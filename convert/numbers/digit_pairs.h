#pragma once
// Decimal digits two at a time: the pairs "00" to "99" ready to copy, and the count of a
// number's digits without a loop, for the writers of integer and real texts.

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

inline constexpr std::array<char, 200> DIGIT_PAIRS = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
    pairs[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

inline void write_digit_pair(char* p, std::uint32_t two_digits) { std::memcpy(p, &DIGIT_PAIRS[2 * two_digits], 2); }

inline constexpr std::array<std::uint64_t, 20> POWERS_OF_TEN_64 = [] {
  std::array<std::uint64_t, 20> powers{};
  std::uint64_t power = 1;
  for (std::uint64_t& p : powers) {
    p = power;
    power *= 10;
  }
  return powers;
}();

// The number of decimal digits of a non-zero `n`: a guess from its bit width that is right or
// one short, and one comparison.
inline int decimal_digit_count(std::uint64_t n) {
  const int guess = (std::bit_width(n) * 1233) >> 12;
  return guess + (n >= POWERS_OF_TEN_64[static_cast<std::size_t>(guess)] ? 1 : 0);
}

// The eight digits of `n` (below 10^8, leading zeros kept) as the bytes of a word, first digit
// in its lowest byte as memory holds it: four pairs from the table.
inline std::uint64_t eight_digit_word(std::uint32_t n) {
  const auto pairs = [](std::uint32_t four) {
    std::uint16_t high;
    std::uint16_t low;
    std::memcpy(&high, &DIGIT_PAIRS[2 * (four / 100)], 2);
    std::memcpy(&low, &DIGIT_PAIRS[2 * (four % 100)], 2);
    return std::uint32_t{high} | std::uint32_t{low} << 16;
  };
  return std::uint64_t{pairs(n / 10'000)} | std::uint64_t{pairs(n % 10'000)} << 32;
}
