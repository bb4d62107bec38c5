#pragma once
// Decimal text to integer, as the ASCII reader reads code lines and integer values.
//
// Leading white space, one optional sign, then digits up to the first character that is not
// one; no digits give 0. The digits wrap around in 32 bits (64 bits for the 64-bit integers of
// later releases) and a "-" negates the result, so the rule never fails: "1.5" gives 1, "12abc"
// 12, "abc" 0. The low 8 or 16 bits of either result are the same, so narrower values take
// them from the 32-bit one.

#include <cstdint>

std::int32_t parse_integer_rule(const char* first, const char* last);
std::int64_t parse_integer_rule_64(const char* first, const char* last);

// The same rule over a text given in pieces, for a line too long to be held: only the sign
// and the wrapped value are kept. A NUL ends the digits, as it ends a line's text.
class IntegerRuleScan {
 public:
  void take(const char* first, const char* last);
  // The 64-bit result; its low 32 bits are the 32-bit rule's.
  std::int64_t value() const;

 private:
  enum class Phase : std::uint8_t { Blanks, Digits, Done };
  Phase phase_ = Phase::Blanks;
  bool negative_ = false;
  std::uint64_t value_ = 0;
};
