/*
 * Each function returns one group, its code byte and then its value, ready to append after the
 * sentinel.
 */
#pragma once
// Builds the bytes of binary drawings for expected results.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// The length is explicit because the sentinel's own NUL would otherwise end the string at 21.
inline const std::string SENTINEL_BYTES("AutoCAD Binary DXF\r\n\x1a\0", 22);

inline std::string string_group(std::uint8_t code, std::string_view text) {
  std::string bytes(1, static_cast<char>(code));
  bytes += text;
  bytes += '\0';
  return bytes;
}

inline std::string real_group(std::uint8_t code, double value) {
  std::string bytes(1, static_cast<char>(code));
  char raw[8];
  std::memcpy(raw, &value, 8);
  bytes.append(raw, 8);
  return bytes;
}

// Low byte first: 258 becomes 02 01.
inline std::string integer_group(std::uint8_t code, std::int16_t value) {
  std::string bytes(1, static_cast<char>(code));
  bytes += static_cast<char>(value & 0xff);
  bytes += static_cast<char>((value >> 8) & 0xff);
  return bytes;
}
