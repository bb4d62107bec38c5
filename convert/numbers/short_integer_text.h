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
// trimming writes a NUL there); nothing past it is read. One or two digits, nearly every code
// line, take one select; the third and fourth digits are combined without a branch on how many
// there are: each scales what came before by 10 and adds itself, or scales by 1 and adds 0, and a
// byte that is no digit ends the number as the rule's does.
inline bool read_short_integer(const char* text, std::size_t size, std::int32_t& value) {
  using short_integer_detail::digit_at;
  const unsigned d0 = digit_at(text, 0);
  if (size - 1 > 3 || d0 > 9) return false;  // size - 1 wraps for an empty text
  const unsigned d1 = digit_at(text, 1);  // the NUL after a one-character text
  const bool two = size >= 2 && d1 <= 9;
  unsigned v = two ? d0 * 10 + d1 : d0;
  if (size > 2 && two) [[unlikely]] {
    // Past the text this reads its NUL, at a place counted without a branch.
    const unsigned d2 = digit_at(text, 2);
    const unsigned d3 = digit_at(text, 3 - static_cast<std::size_t>(size < 4));
    const unsigned three = static_cast<unsigned>(d2 <= 9);
    const unsigned four = three & static_cast<unsigned>(size == 4) & static_cast<unsigned>(d3 <= 9);
    v = v * (1 + 9 * three) + d2 * three;
    v = v * (1 + 9 * four) + d3 * four;
  }
  value = static_cast<std::int32_t>(v);
  return true;
}
