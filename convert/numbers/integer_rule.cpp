/*
 * Turns decimal text into a wrapped integer, either in one pass over a whole text or piece by
 * piece through IntegerRuleScan, whose phase, sign and value carry over from one take() to the
 * next. Both ways accumulate in an unsigned type, where overflow wraps by definition, and apply
 * the sign only at the end.
 */
#include "convert/numbers/integer_rule.h"

namespace {

bool is_white_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The rule in the unsigned type whose width the digits wrap in.
template <typename Unsigned>
Unsigned parse_wrapping(const char* first, const char* last) {
  while (first != last && is_white_space(*first)) ++first;
  bool negative = false;
  if (first != last && (*first == '+' || *first == '-')) {
    negative = *first == '-';
    ++first;
  }
  Unsigned value = 0;
  for (; first != last; ++first) {
    // A character below '0' becomes a huge unsigned value, so the single test against 9 rejects
    // both sides of the digits.
    unsigned digit = static_cast<unsigned char>(*first) - '0';
    if (digit > 9) break;
    value = static_cast<Unsigned>(value * 10u + digit);
  }
  if (negative) value = static_cast<Unsigned>(Unsigned{0} - value);
  return value;
}

}  // namespace

std::int32_t parse_integer_rule(const char* first, const char* last) {
  return static_cast<std::int32_t>(parse_wrapping<std::uint32_t>(first, last));
}

std::int64_t parse_integer_rule_64(const char* first, const char* last) {
  return static_cast<std::int64_t>(parse_wrapping<std::uint64_t>(first, last));
}

void IntegerRuleScan::take(const char* first, const char* last) {
  for (; first != last && phase_ != Phase::Done; ++first) {
    if (phase_ == Phase::Blanks) {
      if (is_white_space(*first)) continue;
      // Left even without a sign, so blanks or a second sign after this point end the digits:
      // "+-5" gives 0.
      phase_ = Phase::Digits;
      if (*first == '+' || *first == '-') {
        negative_ = *first == '-';
        continue;
      }
    }
    const unsigned digit = static_cast<unsigned char>(*first) - '0';
    if (digit > 9) {
      phase_ = Phase::Done;
      break;
    }
    value_ = value_ * 10u + digit;
  }
}

std::int64_t IntegerRuleScan::value() const {
  return static_cast<std::int64_t>(negative_ ? std::uint64_t{0} - value_ : value_);
}
