#include "convert/ascii/ascii_reader.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "convert/ascii/ascii_value_text.h"
#include "convert/ascii/header_walk.h"
#include "convert/ascii/hex_digits.h"
#include "convert/ascii/long_string_measure.h"
#include "convert/ascii/trim_rule.h"
#include "convert/files/long_values.h"
#include "convert/files/spilled_value.h"
#include "convert/numbers/integer_rule.h"
#include "convert/numbers/real_rule.h"
#include "convert/numbers/real_rule_scan.h"
#include "convert/numbers/short_integer_text.h"
#include "convert/numbers/six_decimal_real.h"
#include "convert/ascii/caret_rule.h"
#include "convert/release_forms/release_form.h"
#include "reports/fatal_report.h"
#include "reports/system_error.h"
#include "reports/report_codes.h"

namespace {

// The failure code of a value line that cannot be read: by the release-10 ranges for codes up
// to 255 in every form, by the value's kind above.
std::int16_t value_line_failure_code(ReleaseForm form, std::uint16_t code) {
  if (code <= 9) return ASCII_VALUE_0_9_UNREADABLE;
  if (code <= 59) return ASCII_VALUE_10_59_UNREADABLE;
  if (code < 210) return ASCII_VALUE_60_209_UNREADABLE;
  if (code <= 255) return ASCII_VALUE_210_255_UNREADABLE;
  switch (kind_in_form(form, code)) {
    case ValueKind::String:
    case ValueKind::Chunk:
      return ASCII_VALUE_0_9_UNREADABLE;
    case ValueKind::Real:
      return ASCII_VALUE_10_59_UNREADABLE;
    default:
      return ASCII_VALUE_60_209_UNREADABLE;
  }
}

// One line as it stands, the held lines first; false when it cannot be read, or when it is a
// long line (reader.input.long_line(): `text` holds its first characters). text[size] is
// writable. A failure of the read ahead is recorded again here, so that a condition recorded
// while the held lines were converted does not hide it.
[[gnu::always_inline]] inline bool read_next_line(AsciiReader& reader, char*& text, std::size_t& size) {
  if (reader.held_next < reader.held_count) [[unlikely]] {
    std::string& line = reader.held_lines[reader.held_next++];
    text = line.data();
    size = line.size();
    // The last line read ahead may be the first characters of a long line that runs on.
    return reader.held_next < reader.held_count || !reader.input.long_line();
  }
  if (!reader.input.read_line(text, size)) {
    if (!reader.input.long_line()) record_system_error(reader.file.failures(), reader.held_failure);
    return false;
  }
  return true;
}

// The rest of a long line, after the first characters that read_line gave, fed to `take` piece
// by piece; false when a read failed before the line ended.
template <typename Take>
bool take_long_line(AsciiReader& reader, const char* first, std::size_t size, Take&& take) {
  take(first, size);
  const char* piece = nullptr;
  std::size_t piece_size = 0;
  while (reader.input.next_piece(piece, piece_size)) take(piece, piece_size);
  return !reader.input.failed();
}

// A long line read by the integer rule: its result as a decimal that the rule reads back the same
// (in 64 bits, so in 32 and fewer too), in reader.number_text; nullptr when it cannot be read.
char* integer_equivalent(AsciiReader& reader, const char* first, std::size_t size, std::size_t& text_size) {
  IntegerRuleScan scan;
  if (!take_long_line(reader, first, size, [&](const char* p, std::size_t n) { scan.take(p, p + n); })) return nullptr;
  char* text = reader.number_text;
  char* end = std::to_chars(text, text + sizeof reader.number_text - 1, static_cast<std::uint64_t>(scan.value())).ptr;
  *end = '\0';
  text_size = static_cast<std::size_t>(end - text);
  return text;
}

// The same for the real rule.
char* real_equivalent(AsciiReader& reader, const char* first, std::size_t size, std::size_t& text_size) {
  static_assert(sizeof reader.number_text >= RealRuleScan::TEXT_MAX);
  RealRuleScan scan;
  if (!take_long_line(reader, first, size, [&](const char* p, std::size_t n) { scan.take(p, p + n); })) return nullptr;
  text_size = scan.equivalent_text(reader.number_text);
  return reader.number_text;
}

// A code line, trimmed; nullptr when it cannot be read. Inline, as are the quick number paths,
// so that a group's reading keeps the reader's state in registers from line to line.
[[gnu::always_inline]] inline char* read_trimmed_line(AsciiReader& reader, std::size_t& size) {
  char* text = nullptr;
  std::size_t raw_size = 0;
  if (!read_next_line(reader, text, raw_size)) {
    return reader.input.long_line() ? integer_equivalent(reader, text, raw_size, size) : nullptr;
  }
  return trim_ascii_line(text, raw_size, size);
}

[[noreturn]] void report_missing_line(const AsciiReader& reader, std::int16_t failure_code) {
  record_system_error(reader.file.failures(), reader.held_failure);
  reader.file.failures().position = reader.line_counter;
  fatal_error(reader.file.failures(), ASCII_READ_FAILURE, failure_code);
}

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

[[gnu::always_inline]] inline void read_real(GroupRecord& record, AsciiReader& reader, const char* text,
                                             std::size_t size) {
  record.value = &reader.real_value;
  reader.real_value = read_real_text(text, size, reader.file);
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
        fatal_error(reader.file.failures(), ASCII_HEX_FAILURE, ASCII_HEX_INVALID);
      }
      record.value = reader.chunk.data();
      record.size = reader.chunk.size();
      break;
  }
}

// A value too long to hold, measured: given as nullptr, to be read again from its line (or
// from the file it went to) by next_streamed_piece.
void read_again_later(GroupRecord& record, AsciiReader& reader, const LongStringMeasure& measure,
                      std::int64_t line_start) {
  reader.streamed = AsciiReader::StreamedLine{};
  reader.streamed.pending = true;
  reader.streamed.line_start = line_start;
  reader.streamed.lead = measure.lead();
  reader.streamed.size = measure.size();
  reader.streamed.spilled = measure.spilled();
  record.value = nullptr;
  record.size = 0;
}

// A String line too long to hold: what is left of it once trimmed (release 10) and cut at its
// first NUL, kept when that fits the held limit after all, else read again later.
void read_long_string_line(GroupRecord& record, AsciiReader& reader, const char* first, std::size_t size,
                           bool trimmed, std::int16_t failure_code) {
  const std::int64_t line_start = reader.input.line_start();
  LongStringMeasure measure(reader.long_text, reader.file.rereadable() ? nullptr : &reader.spill,
                            reader.file.held_value_bytes(), trimmed);
  if (!take_long_line(reader, first, size, [&](const char* p, std::size_t n) { measure.take(p, n); })) {
    report_missing_line(reader, failure_code);
  }
  if (measure.spilled() && !measure.spill_whole()) fatal_error_plain(reader.file.failures(), "", VALUE_NOT_KEPT);
  if (measure.all_kept()) {
    if (reader.form == ReleaseForm::TwoByteCodes) {
      reader.long_text.resize(decode_caret_text_in_place(reader.long_text.data(), reader.long_text.size()));
    }
    record.value = reader.long_text.c_str();
    record.size = reader.long_text.size();
    return;
  }
  read_again_later(record, reader, measure, line_start);
}

// A Chunk line too long to hold: its hexadecimal digits checked as it is read through, then
// decoded as a short one is or read again later (next_streamed_chunk_part).
void read_long_chunk_line(GroupRecord& record, AsciiReader& reader, const char* first, std::size_t size,
                          std::int16_t failure_code) {
  const std::int64_t line_start = reader.input.line_start();
  LongStringMeasure measure(reader.long_text, reader.file.rereadable() ? nullptr : &reader.spill,
                            reader.file.held_value_bytes(), true, true);
  if (!take_long_line(reader, first, size, [&](const char* p, std::size_t n) { measure.take(p, n); })) {
    report_missing_line(reader, failure_code);
  }
  if (measure.spilled() && !measure.spill_whole()) fatal_error_plain(reader.file.failures(), "", VALUE_NOT_KEPT);
  if (!measure.hex_pairs()) {
    reader.file.failures().position = reader.line_counter;
    fatal_error(reader.file.failures(), ASCII_HEX_FAILURE, ASCII_HEX_INVALID);
  }
  if (measure.all_kept()) {
    decode_hex(reader.long_text.data(), reader.long_text.size(), reader.chunk);
    record.value = reader.chunk.data();
    record.size = reader.chunk.size();
    return;
  }
  read_again_later(record, reader, measure, line_start);
}

// A value line too long to hold, by its kind: a number by the short text equivalent to it, a
// String or Chunk measured to be read again later.
void read_long_value_line(GroupRecord& record, AsciiReader& reader, const char* first, std::size_t size,
                          std::int16_t failure_code) {
  const bool release10 = reader.form == ReleaseForm::Release10;
  std::size_t text_size = 0;
  char* text = nullptr;
  switch (record.kind) {
    case ValueKind::String:
      read_long_string_line(record, reader, first, size, release10, failure_code);
      return;
    case ValueKind::Real:
      text = real_equivalent(reader, first, size, text_size);
      break;
    case ValueKind::Chunk:
      read_long_chunk_line(record, reader, first, size, failure_code);
      return;
    default:
      text = integer_equivalent(reader, first, size, text_size);
      break;
  }
  if (text == nullptr) report_missing_line(reader, failure_code);
  if (release10) {
    read_release10_value(record, reader, text, text_size);
  } else {
    with_release_form(reader.form, [&]<ReleaseForm Form>() { read_later_value<Form>(record, reader, text, text_size); });
  }
}

// A read ahead that could not read its line: the conversion's own read of it reports.
bool hold_failed(AsciiReader& reader) {
  reader.held_read_failed = true;
  if (reader.input.failed()) reader.held_failure = reader.file.failures().condition;
  return false;
}

// Reads a code line ahead into the held lines; false when it cannot be read. A long one is held
// as the number it gives.
bool hold_code_line(AsciiReader& reader) {
  char* text = nullptr;
  std::size_t size = 0;
  if (!reader.input.read_line(text, size)) {
    if (!reader.input.long_line()) return hold_failed(reader);
    text = integer_equivalent(reader, text, size, size);
    if (text == nullptr) return hold_failed(reader);
  }
  reader.held_lines.emplace_back(text, size);
  ++reader.held_count;
  return true;
}

// Reads the value line of a group of `code` ahead and gives it to the recognizer; false when it
// cannot be read, or when it is too long to hold. A comment's long value is held as the short
// text that the real rule reads the same, all that is read of it (release 10 reads its code,
// 231, as a Real; the later forms drop comments). No other group of the opening holds a long
// value, so the recognizer decides on its first characters, and they are held with the rest of
// the line left in the input: the conversion reads on from there, as if it had read them itself.
bool hold_value_line(AsciiReader& reader, ReleaseRecognizer& recognizer, std::uint16_t code) {
  char* text = nullptr;
  std::size_t size = 0;
  if (!reader.input.read_line(text, size) && !reader.input.long_line()) return hold_failed(reader);
  if (reader.input.long_line() && code == COMMENT_CODE) {
    text = real_equivalent(reader, text, size, size);
    if (text == nullptr) return hold_failed(reader);
  }
  reader.held_lines.emplace_back(text, size);
  ++reader.held_count;
  // A value is judged as the later forms read it: as it stands.
  recognizer.take(code, reader.held_lines.back());
  return !reader.input.long_line();
}

// Walks the header's groups in the input's window, which grows to hold them (up to the bound
// and a byte past it), and takes none of its bytes: the conversion reads them all again from
// the window, as if it were the first to. So whatever a value holds, the memory is the bound's.
// A read that fails behind the window is the conversion's to meet, with this condition.
void look_ahead_in_header(AsciiReader& reader, ReleaseRecognizer& recognizer) {
  InputFile& file = reader.file;
  AsciiHeaderWalk walk;
  std::size_t walked = 0;  // bytes from the cursor
  for (;;) {
    const char* start = file.cursor();
    const auto have = static_cast<std::size_t>(file.limit() - start);
    walked = static_cast<std::size_t>(
        walk.walk(start + walked, start + std::min(have, RELEASE_LOOK_AHEAD_BYTES), recognizer) - start);
    if (recognizer.decided() || walk.ended()) return;
    // A byte past the bound: a line that runs on to it does not end within it.
    if (have > RELEASE_LOOK_AHEAD_BYTES) return;
    if (!reader.input.read_ahead()) break;
  }
  if (file.at_end()) walk.finish(recognizer);
  if (file.failed()) reader.held_failure = file.failures().condition;
}

// A value of an input that cannot be read again, from the file it went to.
bool next_spilled_piece(AsciiReader& reader, const char*& text, std::size_t& size) {
  AsciiReader::StreamedLine& line = reader.streamed;
  if (!line.started) {
    if (!reader.spill.rewind()) fatal_error_plain(reader.file.failures(), "", VALUE_NOT_KEPT);
    line.started = true;
    line.left = line.size;
  }
  if (line.left == 0) {
    line = AsciiReader::StreamedLine{};
    return false;
  }
  if (!reader.spill.next_piece(text, size)) fatal_error_plain(reader.file.failures(), "", VALUE_NOT_KEPT);
  size = static_cast<std::size_t>(std::min<std::uint64_t>(size, line.left));
  line.left -= size;
  return true;
}

}  // namespace

bool next_streamed_piece(AsciiReader& reader, const char*& text, std::size_t& size) {
  AsciiReader::StreamedLine& line = reader.streamed;
  auto cannot_read_again = [&] {
    reader.file.failures().position = reader.line_counter - 1;
    fatal_error(reader.file.failures(), ASCII_READ_FAILURE, ASCII_VALUE_0_9_UNREADABLE);
  };
  if (!line.pending) return false;  // all given already
  if (line.spilled) return next_spilled_piece(reader, text, size);
  if (!line.started) {
    if (!reader.input.reread_line_from(line.line_start)) cannot_read_again();
    line.started = true;
    line.skip = line.lead;
    line.left = line.size;
  }
  const char* piece = nullptr;
  std::size_t piece_size = 0;
  while (line.left > 0) {
    if (!reader.input.next_piece(piece, piece_size)) cannot_read_again();
    if (line.skip >= piece_size) {
      line.skip -= piece_size;
      continue;
    }
    piece += line.skip;
    piece_size -= static_cast<std::size_t>(line.skip);
    line.skip = 0;
    size = static_cast<std::size_t>(std::min<std::uint64_t>(piece_size, line.left));
    line.left -= size;
    text = piece;
    return true;
  }
  while (reader.input.next_piece(piece, piece_size)) {
  }
  if (reader.input.failed()) cannot_read_again();
  line = AsciiReader::StreamedLine{};
  return false;
}

std::size_t next_streamed_chunk_part(AsciiReader& reader, char* bytes, std::size_t most) {
  AsciiReader::StreamedLine& line = reader.streamed;
  std::size_t made = 0;
  while (made < most) {
    if (line.piece_size == 0 && !next_streamed_piece(reader, line.piece, line.piece_size)) break;
    // A piece may end between the two digits of a byte.
    for (; line.piece_size > 0 && made < most; ++line.piece, --line.piece_size) {
      const std::uint8_t digit = HEX_DIGITS[static_cast<unsigned char>(*line.piece)];
      if (!line.high_digit) {
        line.high = digit;
        line.high_digit = true;
      } else {
        bytes[made++] = static_cast<char>(line.high << 4 | digit);
        line.high_digit = false;
      }
    }
  }
  return made;
}

void recognize_ascii_release(AsciiReader& reader) {
  ReleaseRecognizer recognizer;
  // As the conversion does, a code line is read only while the input has not ended.
  while (!recognizer.decided() && !recognizer.in_header() && !reader.input.at_end()) {
    if (!hold_code_line(reader)) break;
    const std::string_view code_text = trimmed_view(reader.held_lines.back());
    const std::uint16_t code =
        static_cast<std::uint16_t>(parse_integer_rule(code_text.data(), code_text.data() + code_text.size()));
    if (!recognizer.wants(code)) break;
    if (!hold_value_line(reader, recognizer, code)) break;
  }
  if (recognizer.in_header() && !recognizer.decided() && !reader.input.at_end()) look_ahead_in_header(reader, recognizer);
  reader.form = recognizer.form();
  reader.release_named = recognizer.complete();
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
    record.code = code_in_form_noting<Form>(reader.codes_above_255, parse_code_text(text, size));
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
  if (text == nullptr) report_missing_line(reader, ASCII_CODE_LINE_UNREADABLE);
  ++reader.line_counter;
  record.code = code_in_form_noting<Form>(reader.codes_above_255, parse_code_text(text, size));
  record.kind = kind_in_form(Form, record.code);

  if (!read_next_line(reader, text, size)) [[unlikely]] {
    if (!reader.input.long_line()) report_missing_line(reader, value_line_failure_code(Form, record.code));
    read_long_value_line(record, reader, text, size, value_line_failure_code(Form, record.code));
  } else if constexpr (Form == ReleaseForm::Release10) {
    std::size_t trimmed_size = 0;
    text = trim_ascii_line(text, size, trimmed_size);
    read_release10_value(record, reader, text, trimmed_size);
  } else {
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
