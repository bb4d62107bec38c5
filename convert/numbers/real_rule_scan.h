#pragma once
// The real rule (real_rule.h) over a text given in pieces, for a line too long to be held. What
// decides the value is kept: the sign, the first 18 significant digits, the places the point
// moves them and the exponent; the result is a short text that the rule reads as the same
// number, with the same range verdict.

#include <cstddef>
#include <cstdint>

class RealRuleScan {
 public:
  void take(const char* first, const char* last);
  // The short text, NUL-terminated in `text` (at least TEXT_MAX bytes); gives its length.
  static constexpr std::size_t TEXT_MAX = 64;
  std::size_t equivalent_text(char* text) const;

 private:
  enum class Phase : std::uint8_t { Blanks, AfterSign, Special, Whole, Fraction, ExponentMark, ExponentSign, ExponentDigits, Done };
  // Takes one character; false when it belongs to the next phase, which takes it instead.
  bool take_char(char c);

  Phase phase_ = Phase::Blanks;
  bool negative_ = false;
  bool explicit_sign_ = false;
  char special_[3] = {};
  int special_size_ = 0;
  std::uint64_t digits_ = 0;
  int digit_count_ = 0;
  std::int64_t exponent_ = 0;
  bool any_digit_ = false;
  bool fraction_leading_ = false;  // in leading zeros of the fraction, no digit counted yet
  bool exponent_negative_ = false;
  std::int64_t written_ = 0;
};
