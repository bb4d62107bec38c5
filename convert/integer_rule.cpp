/*
 * Turns decimal text into a 32-bit integer in one pass, accumulating unsigned so that overflow
 * wraps.
 */
#include "convert/integer_rule.h"

namespace {
bool is_white_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
}  // namespace

std::int32_t parse_integer_rule(const char* first, const char* last) {
  while (first != last && is_white_space(*first)) ++first;
  bool negative = false;
  if (first != last && (*first == '+' || *first == '-')) {
    negative = *first == '-';
    ++first;
  }
  std::uint32_t value = 0;
  for (; first != last; ++first) {
    // A character below '0' wraps to a huge unsigned value, so one comparison rejects both sides.
    unsigned digit = static_cast<unsigned char>(*first) - '0';
    if (digit > 9) break;
    value = value * 10u + digit;
  }
  if (negative) value = 0u - value;
  return static_cast<std::int32_t>(value);
}
