#include "convert/ascii_reader.h"

#include <algorithm>
#include <cerrno>

#include "convert/integer_rule.h"
#include "convert/real_rule.h"
#include "frontend/fatal_report.h"
#include "frontend/system_error.h"

namespace {

std::int16_t value_line_failure_code(std::uint8_t code) {
  if (code <= 9) return 10;
  if (code <= 59) return 11;
  if (code < 210) return 12;
  return 13;
}

char* read_trimmed_line(AsciiReader& reader, std::int16_t failure_code, std::size_t& size) {
  char* text = nullptr;
  std::size_t raw_size = 0;
  if (!reader.input.read_line(text, raw_size)) {
    ErrorPosition = reader.line_counter;
    fatal_error(ASCII_READ_FAILURE, failure_code);
  }
  return trim_ascii_line(text, raw_size, size);
}

// The integer rule for a text of at most three characters that starts with a digit, as every
// code line of a drawing is; false for any other text. text[size] must be readable (it is the
// NUL that trimming wrote). The digits are combined without a branch on how many there are,
// which would mispredict from one line to the next.
unsigned digit_at(const char* text, std::size_t at) {
  return static_cast<unsigned>(static_cast<unsigned char>(text[at])) - '0';  // above 9: no digit
}

bool parse_short_integer(const char* text, std::size_t size, std::int32_t& value) {
  const unsigned d0 = digit_at(text, 0);
  if (size > 3 || size == 0 || d0 > 9) return false;
  // Past the text these read its NUL, which is no digit.
  const unsigned d1 = digit_at(text, std::min<std::size_t>(1, size));
  const unsigned d2 = digit_at(text, std::min<std::size_t>(2, size));
  const unsigned two = static_cast<unsigned>(size >= 2) & static_cast<unsigned>(d1 <= 9);
  const unsigned three = two & static_cast<unsigned>(size == 3) & static_cast<unsigned>(d2 <= 9);
  // Each further digit scales what came before by 10 and adds itself, or scales by 1 and adds 0.
  unsigned v = d0 * (1 + 9 * two) + d1 * two;
  v = v * (1 + 9 * three) + d2 * three;
  value = static_cast<std::int32_t>(v);
  return true;
}

std::int32_t parse_code_text(const char* text, std::size_t size) {
  std::int32_t value;
  if (parse_short_integer(text, size, value)) return value;
  return parse_integer_rule(text, text + size);
}

}  // namespace

void read_ascii_group(GroupRecord& record, AsciiReader& reader) {
  std::size_t size = 0;
  char* text = read_trimmed_line(reader, 9, size);
  ++reader.line_counter;
  record.code = static_cast<std::uint8_t>(parse_code_text(text, size));
  record.kind = kind_of_code(record.code);

  text = read_trimmed_line(reader, value_line_failure_code(record.code), size);
  switch (record.kind) {
    case ValueKind::String:
      record.value = text;
      reader.string_size = size;
      break;
    case ValueKind::Real: {
      RealRuleResult real = parse_real_rule(text, text + size);
      if (real.out_of_range) record_system_error(ERANGE);
      reader.real_value = real.value;
      record.value = &reader.real_value;
      break;
    }
    case ValueKind::Integer:
      reader.integer_value = static_cast<std::int16_t>(parse_code_text(text, size));
      record.value = &reader.integer_value;
      break;
  }
  ++reader.line_counter;
}
