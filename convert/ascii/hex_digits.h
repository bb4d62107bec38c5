#pragma once
// The value of each byte as a hexadecimal digit, as the ASCII lines of a Chunk are read.

#include <array>
#include <cstdint>

inline constexpr std::uint8_t NO_HEX_DIGIT = 0xff;

inline constexpr std::array<std::uint8_t, 256> HEX_DIGITS = [] {
  std::array<std::uint8_t, 256> digits{};
  digits.fill(NO_HEX_DIGIT);
  for (int i = 0; i < 10; ++i) digits['0' + i] = static_cast<std::uint8_t>(i);
  for (int i = 0; i < 6; ++i) {
    digits['A' + i] = static_cast<std::uint8_t>(10 + i);
    digits['a' + i] = static_cast<std::uint8_t>(10 + i);
  }
  return digits;
}();
