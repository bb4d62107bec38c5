#pragma once
// The integer rule on the texts of nearly every code line and integer value: one to four
// digits and nothing else, after trimming.

#include <cstddef>
#include <cstdint>

namespace short_integer_detail {

// Above 9 for a byte that is no digit.
inline unsigned digit_at(const char* text, std::size_t at) {
  return static_cast<unsigned>(static_cast<unsigned char>(text[at])) - '0';
}

}  // namespace short_integer_detail

// The integer rule's value of a text of one to four characters that starts with a digit; false
// for any other text, which takes the whole rule. text[size] must be readable (the reader's
// trimming writes a NUL there); nothing past it is read. The digits are combined without a
// branch on how many there are, which would mispredict from one line to the next: each further
// digit scales what came before by 10 and adds itself, or scales by 1 and adds 0, and a byte
// that is no digit ends the number as the rule's does.
inline bool read_short_integer(const char* text, std::size_t size, std::int32_t& value) {
  using short_integer_detail::digit_at;
  const unsigned d0 = digit_at(text, 0);
  if (size > 4 || size == 0 || d0 > 9) return false;
  // Past the text these read its NUL, at places counted without a branch (std::min takes one,
  // which mispredicts as the lengths vary): text[1] is the NUL of a one-character text.
  const std::size_t short1 = static_cast<std::size_t>(size < 2);
  const std::size_t short2 = static_cast<std::size_t>(size < 3);
  const unsigned d1 = digit_at(text, 1);
  const unsigned d2 = digit_at(text, 2 - short1);
  const unsigned d3 = digit_at(text, 3 - short1 - short2);
  const unsigned two = static_cast<unsigned>(size >= 2) & static_cast<unsigned>(d1 <= 9);
  const unsigned three = two & static_cast<unsigned>(size >= 3) & static_cast<unsigned>(d2 <= 9);
  const unsigned four = three & static_cast<unsigned>(size == 4) & static_cast<unsigned>(d3 <= 9);
  unsigned v = d0 * (1 + 9 * two) + d1 * two;
  v = v * (1 + 9 * three) + d2 * three;
  v = v * (1 + 9 * four) + d3 * four;
  value = static_cast<std::int32_t>(v);
  return true;
}
