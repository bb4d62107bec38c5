#include "convert/ascii_to_binary/ascii_reader.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <string_view>

#include "convert/numbers/integer_rule.h"
#include "convert/numbers/real_rule.h"
#include "convert/numbers/short_integer_text.h"
#include "convert/numbers/six_decimal_real.h"
#include "convert/release_forms/caret_rule.h"
#include "convert/release_forms/release_form.h"
#include "reports/fatal_report.h"
#include "reports/system_error.h"

namespace {

// The failure code of a value line that cannot be read: by the release-10 ranges for codes up
// to 255 in every form, by the value's kind above.
std::int16_t value_line_failure_code(ReleaseForm form, std::uint16_t code) {
  if (code <= 9) return 10;
  if (code <= 59) return 11;
  if (code < 210) return 12;
  if (code <= 255) return 13;
  switch (kind_in_form(form, code)) {
    case ValueKind::String:
    case ValueKind::Chunk:
      return 10;
    case ValueKind::Real:
      return 11;
    default:
      return 12;
  }
}

// One line as it stands, the held lines first; false when it cannot be read. text[size] is
// writable. A failure of the read ahead is recorded again here, so that a condition recorded
// while the held lines were converted does not hide it.
[[gnu::always_inline]] inline bool read_next_line(AsciiReader& reader, char*& text, std::size_t& size) {
  if (reader.held_next < reader.held_count) [[unlikely]] {
    std::string& line = reader.held_lines[reader.held_next++];
    text = line.data();
    size = line.size();
    return true;
  }
  if (!reader.input.read_line(text, size)) {
    record_system_error(reader.file.failures(), reader.held_failure);
    return false;
  }
  return true;
}

// One line, trimmed; nullptr when it cannot be read. Inline, as are the quick number paths, so
// that a group's reading keeps the reader's state in registers from line to line.
[[gnu::always_inline]] inline char* read_trimmed_line(AsciiReader& reader, std::size_t& size) {
  char* text = nullptr;
  std::size_t raw_size = 0;
  if (!read_next_line(reader, text, raw_size)) return nullptr;
  return trim_ascii_line(text, raw_size, size);
}

[[noreturn]] void report_missing_line(const AsciiReader& reader, std::int16_t failure_code) {
  reader.file.failures().position = reader.line_counter;
  fatal_error(reader.file.failures(), ASCII_READ_FAILURE, failure_code);
}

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

constexpr std::uint8_t NO_HEX_DIGIT = 0xff;

constexpr std::array<std::uint8_t, 256> HEX_DIGITS = [] {
  std::array<std::uint8_t, 256> digits{};
  digits.fill(NO_HEX_DIGIT);
  for (int i = 0; i < 10; ++i) digits['0' + i] = static_cast<std::uint8_t>(i);
  for (int i = 0; i < 6; ++i) {
    digits['A' + i] = static_cast<std::uint8_t>(10 + i);
    digits['a' + i] = static_cast<std::uint8_t>(10 + i);
  }
  return digits;
}();

// Pairs of hexadecimal digits to bytes; false on an odd count or any other character.
bool decode_hex(const char* text, std::size_t size, std::string& bytes) {
  if (size % 2 != 0) return false;
  bytes.resize(size / 2);
  for (std::size_t i = 0; i < size; i += 2) {
    const std::uint8_t high = HEX_DIGITS[static_cast<unsigned char>(text[i])];
    const std::uint8_t low = HEX_DIGITS[static_cast<unsigned char>(text[i + 1])];
    if (high == NO_HEX_DIGIT || low == NO_HEX_DIGIT) return false;
    bytes[i / 2] = static_cast<char>(high << 4 | low);
  }
  return true;
}

[[gnu::noinline]] void read_real_by_rule(AsciiReader& reader, const char* text, std::size_t size) {
  RealRuleResult real = parse_real_rule_past_six_decimals(text, text + size);
  if (real.out_of_range) record_system_error(reader.file.failures(), ERANGE);
  reader.real_value = real.value;
}

[[gnu::always_inline]] inline void read_real(GroupRecord& record, AsciiReader& reader, const char* text,
                                             std::size_t size) {
  record.value = &reader.real_value;
  if (!read_six_decimal_real(text, text + size, reader.real_value)) [[unlikely]] read_real_by_rule(reader, text, size);
}

// Release 10 knows three kinds, tested in the order of how often a drawing holds them.
[[gnu::always_inline]] inline void read_release10_value(GroupRecord& record, AsciiReader& reader, char* text,
                                                        std::size_t size) {
  if (record.kind == ValueKind::String) {
    record.value = text;
    record.size = size;
  } else if (record.kind == ValueKind::Real) {
    read_real(record, reader, text, size);
  } else {
    reader.integer_value = static_cast<std::int16_t>(parse_code_text(text, size));
    record.value = &reader.integer_value;
  }
}

// The value line of a later form: a String as it stands (its line end gone, nothing trimmed;
// in the 2-byte form read by the caret rule, which only shortens it), every other kind trimmed
// as in release 10.
template <ReleaseForm Form>
void read_later_value(GroupRecord& record, AsciiReader& reader, char* line, std::size_t line_size) {
  char* text = line;
  std::size_t size = line_size;
  if (record.kind == ValueKind::String) {
    if constexpr (Form == ReleaseForm::TwoByteCodes) {
      if (holds_caret(line, line_size)) [[unlikely]] size = decode_caret_text_in_place(line, line_size);
    }
    line[size] = '\0';
  } else {
    text = trim_ascii_line(line, line_size, size);
  }
  switch (record.kind) {
    case ValueKind::String:
      record.value = text;
      record.size = size;
      break;
    case ValueKind::Real:
      read_real(record, reader, text, size);
      break;
    case ValueKind::Integer:
      reader.integer_value = static_cast<std::int16_t>(parse_code_text(text, size));
      record.value = &reader.integer_value;
      break;
    case ValueKind::Integer32:
      reader.integer32_value = parse_code_text(text, size);
      record.value = &reader.integer32_value;
      break;
    case ValueKind::Integer64:
      reader.integer64_value = parse_integer_rule_64(text, text + size);
      record.value = &reader.integer64_value;
      break;
    case ValueKind::Boolean:
      reader.boolean_value = static_cast<std::uint8_t>(parse_code_text(text, size));
      record.value = &reader.boolean_value;
      break;
    case ValueKind::Chunk:
      if (!decode_hex(text, size, reader.chunk)) {
        reader.file.failures().position = reader.line_counter;
        fatal_error(reader.file.failures(), ASCII_HEX_FAILURE, 14);
      }
      record.value = reader.chunk.data();
      record.size = reader.chunk.size();
      break;
  }
}

std::string_view trimmed_view(const std::string& line) {
  std::string_view text(line);
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// Reads a line ahead into the held lines; false when it cannot be read.
bool hold_line(AsciiReader& reader) {
  char* text = nullptr;
  std::size_t size = 0;
  if (!reader.input.read_line(text, size)) {
    reader.held_read_failed = true;
    if (reader.input.failed()) reader.held_failure = reader.file.failures().condition;
    return false;
  }
  reader.held_lines.emplace_back(text, size);
  ++reader.held_count;
  return true;
}

}  // namespace

void recognize_ascii_release(AsciiReader& reader) {
  ReleaseRecognizer recognizer;
  // As the conversion does, a code line is read only while the input has not ended.
  while (!recognizer.decided() && !reader.input.at_end()) {
    if (!hold_line(reader)) break;
    const std::string_view code_text = trimmed_view(reader.held_lines.back());
    const std::uint16_t code =
        static_cast<std::uint16_t>(parse_integer_rule(code_text.data(), code_text.data() + code_text.size()));
    if (!recognizer.wants(code)) break;
    if (!hold_line(reader)) break;
    // A value is judged as the later forms read it: as it stands.
    recognizer.take(code, reader.held_lines.back());
  }
  reader.form = recognizer.form();
}

template <ReleaseForm Form>
void read_ascii_group_in(GroupRecord& record, AsciiReader& reader) {
  // Both lines at once where the input finds them in place, as it nearly always does.
  char* code_line = nullptr;
  std::size_t code_line_size = 0;
  char* value_line = nullptr;
  std::size_t value_line_size = 0;
  if (reader.held_next == reader.held_count &&
      reader.input.read_line_pair(code_line, code_line_size, value_line, value_line_size)) [[likely]] {
    std::size_t size = 0;
    char* text = trim_ascii_line(code_line, code_line_size, size);
    ++reader.line_counter;
    record.code = code_in_form(Form, parse_code_text(text, size));
    record.kind = kind_in_form(Form, record.code);
    if constexpr (Form == ReleaseForm::Release10) {
      text = trim_ascii_line(value_line, value_line_size, size);
      read_release10_value(record, reader, text, size);
    } else {
      read_later_value<Form>(record, reader, value_line, value_line_size);
    }
    ++reader.line_counter;
    return;
  }

  std::size_t size = 0;
  char* text = read_trimmed_line(reader, size);
  if (text == nullptr) report_missing_line(reader, 9);
  ++reader.line_counter;
  record.code = code_in_form(Form, parse_code_text(text, size));
  record.kind = kind_in_form(Form, record.code);

  if constexpr (Form == ReleaseForm::Release10) {
    text = read_trimmed_line(reader, size);
    if (text == nullptr) report_missing_line(reader, value_line_failure_code(Form, record.code));
    read_release10_value(record, reader, text, size);
  } else {
    if (!read_next_line(reader, text, size)) report_missing_line(reader, value_line_failure_code(Form, record.code));
    read_later_value<Form>(record, reader, text, size);
  }
  ++reader.line_counter;
}

template void read_ascii_group_in<ReleaseForm::Release10>(GroupRecord&, AsciiReader&);
template void read_ascii_group_in<ReleaseForm::OneByteCodes>(GroupRecord&, AsciiReader&);
template void read_ascii_group_in<ReleaseForm::TwoByteCodes>(GroupRecord&, AsciiReader&);

void read_ascii_group(GroupRecord& record, AsciiReader& reader) {
  with_release_form(reader.form, [&]<ReleaseForm Form>() { read_ascii_group_in<Form>(record, reader); });
}
