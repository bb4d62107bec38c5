#pragma once
// What short lines read as, kept by their bytes: a drawing has few distinct code lines and
// integers, and a line seen before is read again with one multiplication and one comparison.

#include <cstddef>
#include <cstdint>
#include <cstring>

struct ShortLineValues {
  static constexpr std::size_t SLOTS = 256;
  // The key of the line whose value each slot keeps; 0, which no line has, for none.
  std::uint64_t keys[SLOTS] = {};
  std::uint32_t values[SLOTS] = {};
};

// The longest line kept.
inline constexpr std::size_t SHORT_LINE_MAX = 8;

// The key of a line of 1 to SHORT_LINE_MAX bytes with no NUL in it (the line stops hold every
// NUL), so that the key tells lines of every size and content apart: its bytes, the rest zero.
// Eight bytes are read from `text`, which the window's padding allows.
inline std::uint64_t short_line_key(const char* text, std::size_t size) {
  std::uint64_t word;
  std::memcpy(&word, text, sizeof word);
  return word & (~std::uint64_t{0} >> (64 - 8 * size));
}

inline std::size_t short_line_slot(std::uint64_t key) {
  return static_cast<std::size_t>((key * 0x9E37'79B9'7F4A'7C15) >> 56);
}

// The value of a line of 1 to SHORT_LINE_MAX bytes: the one kept, or `read(text, size)`, which
// is then kept. `read` must give the same value for the same bytes every time.
template <typename Read>
[[gnu::always_inline]] inline std::uint32_t short_line_value(ShortLineValues& kept, const char* text, std::size_t size,
                                                             Read&& read) {
  const std::uint64_t key = short_line_key(text, size);
  const std::size_t slot = short_line_slot(key);
  if (kept.keys[slot] == key) [[likely]] return kept.values[slot];
  const std::uint32_t value = read(text, size);
  kept.keys[slot] = key;
  kept.values[slot] = value;
  return value;
}
