#pragma once
// The numbers of an ASCII drawing's trimmed code and value lines, shared by the group reader and
// the loop that converts many groups at once: the quick paths of the common texts inline, the
// full rules behind them.

#include <cstddef>
#include <cstdint>

#include "convert/numbers/integer_rule.h"
#include "convert/numbers/plain_decimal_real.h"
#include "convert/numbers/short_integer_text.h"
#include "convert/numbers/six_decimal_real.h"
#include "convert/release_forms/group_encoding.h"
#include "convert/files/input_file.h"

// Code lines and short integers without the general parse.
[[gnu::always_inline]] inline std::int32_t parse_code_text(const char* text, std::size_t size) {
  std::int32_t value;
  if (read_short_integer(text, size, value)) return value;
  return parse_integer_rule(text, text + size);
}

// A code line's number as the form keeps it: the low 8 bits in release 10, 16 bits later.
constexpr std::uint16_t code_in_form(ReleaseForm form, std::int32_t number) {
  if (form == ReleaseForm::Release10) return static_cast<std::uint8_t>(number);
  return static_cast<std::uint16_t>(number);
}

// The same, noting in `codes_above_255` a number that release 10 wraps: a drawing of a later
// producer that names no release (see convert/release_forms/unnamed_release.h).
template <ReleaseForm Form>
[[gnu::always_inline]] inline std::uint16_t code_in_form_noting(bool& codes_above_255, std::int32_t number) {
  if constexpr (Form == ReleaseForm::Release10) codes_above_255 |= number > 255;
  return code_in_form(Form, number);
}

// The real rule's value of a text that is not of six decimals; a value out of range records
// ERANGE on the input's record.
double read_real_by_rule(const char* text, std::size_t size, const InputFile& file);

// The real rule's value of a trimmed Real line.
[[gnu::always_inline]] inline double read_real_text(const char* text, std::size_t size, const InputFile& file) {
  double value;
  if (read_six_decimal_real(text, text + size, value)) [[likely]] return value;
  return read_real_by_rule(text, size, file);
}

// The same for a line in the input's window, past which its padding may be read: the later
// releases' plain decimals are read quickly too.
[[gnu::always_inline]] inline double read_real_text_in_window(const char* text, std::size_t size, const InputFile& file) {
  double value;
  if (read_six_decimal_real(text, text + size, value)) [[likely]] return value;
  if (read_plain_decimal_real(text, text + size, value)) [[likely]] return value;
  return read_real_by_rule(text, size, file);
}
