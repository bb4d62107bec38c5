#include "convert/ascii_reader.h"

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

}  // namespace

char* trim_ascii_line(char* text, std::size_t size, std::size_t& trimmed_size) {
  char* first = text;
  char* last = text + size;
  while (first != last && (*first == ' ' || *first == '\t')) ++first;
  while (last != first && last[-1] == ' ') --last;
  *last = '\0';
  trimmed_size = static_cast<std::size_t>(last - first);
  return first;
}

void read_ascii_group(GroupRecord& record, AsciiReader& reader) {
  std::size_t size = 0;
  char* text = read_trimmed_line(reader, 9, size);
  ++reader.line_counter;
  record.code = static_cast<std::uint8_t>(parse_integer_rule(text, text + size));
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
      reader.integer_value = static_cast<std::int16_t>(parse_integer_rule(text, text + size));
      record.value = &reader.integer_value;
      break;
  }
  ++reader.line_counter;
}
