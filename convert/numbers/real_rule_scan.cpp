/*
 * Reduces a Real text of any length, given in pieces, to a short text that stands for the same
 * number. take() feeds a phase machine that take_char() steps, keeping at most 18 significant
 * digits, a decimal exponent and the sign between calls, so a piece may end anywhere, even inside
 * an exponent. After the last piece, equivalent_text() writes that state out.
 */
#include "convert/numbers/real_rule_scan.h"

#include <charconv>
#include <cstring>

namespace {

constexpr int SIGNIFICANT_MAX = 18;
// As the rule caps the exponent it reads: far past any that digits can make up for.
constexpr std::int64_t EXPONENT_CAP = 100'000'000'000'000'000;

bool is_white_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

unsigned digit_value(char c) { return static_cast<unsigned>(static_cast<unsigned char>(c)) - '0'; }

}  // namespace

void RealRuleScan::take(const char* first, const char* last) {
  for (; first != last && phase_ != Phase::Done; ++first) {
    if (digit_count_ == SIGNIFICANT_MAX && (phase_ == Phase::Whole || phase_ == Phase::Fraction)) {
      // Digits past the 18th only move the point (before it) or are dropped (after it): a run
      // of them is counted in one pass.
      const char* run = first;
      while (run != last && digit_value(*run) <= 9) ++run;
      if (phase_ == Phase::Whole) exponent_ += run - first;
      first = run;
      if (first == last) break;
    }
    // False means the phase moved on without consuming the character, which is then offered to the
    // new phase; a leading '5' passes from Blanks to Whole this way.
    while (!take_char(*first) && phase_ != Phase::Done) {
    }
  }
}

bool RealRuleScan::take_char(char c) {
  const unsigned d = digit_value(c);
  switch (phase_) {
    case Phase::Blanks:
      if (is_white_space(c)) return true;
      if (c == '+' || c == '-') {
        negative_ = c == '-';
        explicit_sign_ = true;
        phase_ = Phase::AfterSign;
        return true;
      }
      phase_ = Phase::Whole;
      return false;
    case Phase::AfterSign:
      phase_ = c == 'I' || c == 'N' ? Phase::Special : Phase::Whole;
      return false;
    case Phase::Special:
      // Three characters are kept unchecked; whether they spell INF or NAN is left to whoever
      // reads the equivalent text.
      special_[special_size_++] = c;
      if (special_size_ == 3) phase_ = Phase::Done;
      return true;
    case Phase::Whole:
      if (d <= 9) {
        any_digit_ = true;
        if (d == 0 && digit_count_ == 0) return true;  // a leading zero
        if (digit_count_ < SIGNIFICANT_MAX) {
          digits_ = digits_ * 10 + d;
          ++digit_count_;
        } else {
          ++exponent_;
        }
        return true;
      }
      if (c == '.') {
        phase_ = Phase::Fraction;
        // Zeros after the point move the exponent without counting as digits only while no
        // significant digit has come: 0.0012 keeps 12 and -4, 1.0012 keeps 10012 and -4.
        fraction_leading_ = digit_count_ == 0;
        return true;
      }
      phase_ = Phase::ExponentMark;
      return false;
    case Phase::Fraction:
      if (d > 9) {
        phase_ = Phase::ExponentMark;
        return false;
      }
      any_digit_ = true;
      if (fraction_leading_ && d == 0) {
        --exponent_;
        return true;
      }
      fraction_leading_ = false;
      if (digit_count_ < SIGNIFICANT_MAX) {
        digits_ = digits_ * 10 + d;
        ++digit_count_;
        --exponent_;
      }
      return true;
    case Phase::ExponentMark:
      phase_ = any_digit_ && (c == 'E' || c == 'e') ? Phase::ExponentSign : Phase::Done;
      return true;
    case Phase::ExponentSign:
      phase_ = Phase::ExponentDigits;
      if (c == '+' || c == '-') {
        exponent_negative_ = c == '-';
        return true;
      }
      return false;
    case Phase::ExponentDigits:
      if (d > 9) {
        phase_ = Phase::Done;
        return true;
      }
      // Tested before the step, so the value stays below 10^18 and fits 64 bits; later digits are
      // still consumed.
      if (written_ < EXPONENT_CAP) written_ = written_ * 10 + d;
      return true;
    case Phase::Done:
      return true;
  }
  return true;
}

std::size_t RealRuleScan::equivalent_text(char* text) const {
  char* at = text;
  // A plus is written too, since INF and NAN count only after an explicit sign.
  if (explicit_sign_) *at++ = negative_ ? '-' : '+';
  if (special_size_ > 0 || phase_ == Phase::Special) {
    std::memcpy(at, special_, static_cast<std::size_t>(special_size_));
    at += special_size_;
  } else if (any_digit_) {
    if (digits_ == 0) {
      *at++ = '0';
    } else {
      at = std::to_chars(at, text + TEXT_MAX - 1, digits_).ptr;
      *at++ = 'e';
      // "-0.00123e5" holds digits 123 and exponent -5, the written 5 cancels it, and the text
      // becomes "-123e0".
      const std::int64_t exponent = exponent_ + (exponent_negative_ ? -written_ : written_);
      at = std::to_chars(at, text + TEXT_MAX - 1, exponent).ptr;
    }
  }
  *at = '\0';
  return static_cast<std::size_t>(at - text);
}
