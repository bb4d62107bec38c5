#pragma once
// Writes groups in the ASCII encoding as the system writes it: the code as an unsigned
// decimal, then the value line, every line ended by CR LF. A group's writing is defined here so
// that the conversion loops take it in whole; the rare lines (a code above 255, a Chunk's
// hexadecimal digits) are out of line, in ascii_emitter.cpp.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "convert/files/output_file.h"
#include "convert/release_forms/group_encoding.h"
#include "convert/numbers/integer_text.h"
#include "convert/numbers/real_text.h"
#include "convert/numbers/shortest_real_text.h"
#include "convert/ascii/caret_rule.h"

// A code line of 1072 or more (the 2-byte form only): its digits.
void emit_wide_code_line(OutputFile& out, std::uint16_t code);
// The characters of a String value line of the 2-byte form by the caret rule; the line's end is
// not written. Each byte is encoded alone, so a value may be written in pieces.
void append_caret_string_text(OutputFile& out, const char* text, std::size_t size);
// A String value line of the 2-byte form by the caret rule, whatever its length or bytes.
void emit_caret_string_line_slowly(OutputFile& out, const char* text, std::size_t size);
// The two uppercase hexadecimal digits of each byte of a Chunk at `at`; gives the end.
char* write_chunk_hex(const GroupRecord& record, char* at);

inline constexpr char ASCII_LINE_END[] = {'\r', '\n'};

inline void append_ascii_line_end(char*& at) {
  std::memcpy(at, ASCII_LINE_END, sizeof ASCII_LINE_END);
  at += sizeof ASCII_LINE_END;
}

// The line feeds of `word`, each marked by its high bit: borrows run only upward, so the lowest
// marked byte is always a real one.
constexpr std::uint64_t line_feed_marks(std::uint64_t word) {
  constexpr std::uint64_t ONES = 0x0101'0101'0101'0101;
  const std::uint64_t x = word ^ (ONES * '\n');
  return (x - ONES) & ~x & (ONES * 0x80);
}

// Whether a byte of `word` is a line feed (exact: no byte that is not one sets it).
inline bool word_has_line_feed(std::uint64_t word) { return line_feed_marks(word) != 0; }

// A String value line of 4 to 16 bytes that holds no byte to be written otherwise (a line feed;
// under the caret rule any control character or caret): its bytes read and written as two
// words that overlap where it is shorter than two, then CR LF. False, with nothing written,
// for any other.
template <bool CaretRule>
[[gnu::always_inline]] inline bool emit_short_ascii_string_line(OutputFile& out, const char* text, std::size_t size) {
  const auto stops = [](std::uint64_t word) { return CaretRule ? caret_escaped_marks(word) != 0 : word_has_line_feed(word); };
  if (size - 4 > 12) return false;
  char* at = nullptr;
  if (size >= 8) {
    std::uint64_t first;
    std::uint64_t last;
    std::memcpy(&first, text, 8);
    std::memcpy(&last, text + size - 8, 8);
    if (stops(first) || stops(last)) return false;
    at = out.reserve(16 + sizeof ASCII_LINE_END);
    std::memcpy(at, &first, 8);
    std::memcpy(at + size - 8, &last, 8);
  } else {
    std::uint32_t first;
    std::uint32_t last;
    std::memcpy(&first, text, 4);
    std::memcpy(&last, text + size - 4, 4);
    if (stops(std::uint64_t{first} << 32 | last)) return false;
    at = out.reserve(8 + sizeof ASCII_LINE_END);
    std::memcpy(at, &first, 4);
    std::memcpy(at + size - 4, &last, 4);
  }
  std::memcpy(at + size, ASCII_LINE_END, sizeof ASCII_LINE_END);
  out.commit(size + sizeof ASCII_LINE_END);
  return true;
}

// The characters of a String value line, each line feed as CR LF; the line's end is not written.
[[gnu::always_inline]] inline void append_ascii_string_text(OutputFile& out, const char* text, std::size_t size) {
  const char* line_feed = static_cast<const char*>(std::memchr(text, '\n', size));
  while (line_feed != nullptr) {
    out.append(text, static_cast<std::size_t>(line_feed - text));
    out.append(ASCII_LINE_END, sizeof ASCII_LINE_END);
    size -= static_cast<std::size_t>(line_feed + 1 - text);
    text = line_feed + 1;
    line_feed = static_cast<const char*>(std::memchr(text, '\n', size));
  }
  out.append(text, size);
}

[[gnu::always_inline]] inline void emit_ascii_string_line(OutputFile& out, const char* text, std::size_t size) {
  if (emit_short_ascii_string_line<false>(out, text, size)) return;
  append_ascii_string_text(out, text, size);
  out.append(ASCII_LINE_END, sizeof ASCII_LINE_END);
}

// A value of 0 to 3 bytes (handles, layer names, flags) is looked at byte by byte.
[[gnu::always_inline]] inline void emit_caret_string_line(OutputFile& out, const char* text, std::size_t size) {
  if (emit_short_ascii_string_line<true>(out, text, size)) return;
  if (size < 4) {
    bool escaped = false;
    for (std::size_t i = 0; i < size; ++i) escaped |= is_caret_escaped(static_cast<unsigned char>(text[i]));
    if (!escaped) {
      char* at = out.reserve(3 + sizeof ASCII_LINE_END);
      for (std::size_t i = 0; i < size; ++i) at[i] = text[i];
      std::memcpy(at + size, ASCII_LINE_END, sizeof ASCII_LINE_END);
      out.commit(size + sizeof ASCII_LINE_END);
      return;
    }
  }
  emit_caret_string_line_slowly(out, text, size);
}

// Every code line, "0\r\n" to "255\r\n", ready to copy: one table look-up instead of a
// conversion whose branches on the number of digits would mispredict from group to group.
struct AsciiCodeLine {
  char text[8];
  std::uint8_t size;
};

template <std::size_t First, std::size_t Count>
constexpr std::array<AsciiCodeLine, Count> ascii_code_lines() {
  std::array<AsciiCodeLine, Count> lines{};
  for (std::size_t i = 0; i < Count; ++i) {
    AsciiCodeLine& line = lines[i];
    const std::size_t code = First + i;
    int size = 0;
    for (std::size_t power = 1000; power > 1; power /= 10) {
      if (code >= power) line.text[size++] = static_cast<char>('0' + code / power % 10);
    }
    line.text[size++] = static_cast<char>('0' + code % 10);
    line.text[size++] = '\r';
    line.text[size++] = '\n';
    line.size = static_cast<std::uint8_t>(size);
  }
  return lines;
}

inline constexpr std::array<AsciiCodeLine, 256> ASCII_CODE_LINES = ascii_code_lines<0, 256>();

// The 2-byte form's codes above 255 up to the last one with a value type of its own, 1071; every
// code past it holds a String, and such a code is left to the digit pairs.
inline constexpr std::array<AsciiCodeLine, LATER_TABLE_SIZE - 256> ASCII_WIDE_CODE_LINES =
    ascii_code_lines<256, LATER_TABLE_SIZE - 256>();

// The code line of a code from 1072 on, at `at` (room for 8 chars); gives its end.
inline char* write_wide_code_digits(std::uint16_t code, char* at) {
  at = write_unsigned_text(code, at);
  append_ascii_line_end(at);
  return at;
}

// The code line at `at`, all eight bytes of its table entry stored (room for 8 chars); gives
// its end.
[[gnu::always_inline]] inline char* write_ascii_code_line(std::uint16_t code, char* at) {
  const AsciiCodeLine* line;
  if (code < ASCII_CODE_LINES.size()) [[likely]] {
    line = &ASCII_CODE_LINES[code];
  } else if (code < LATER_TABLE_SIZE) {
    line = &ASCII_WIDE_CODE_LINES[code - ASCII_CODE_LINES.size()];
  } else {
    return write_wide_code_digits(code, at);
  }
  std::memcpy(at, line->text, sizeof line->text);
  return at + line->size;
}

// The code line: the tables, inlined in every group's emitter; a code of 1072 or more out of line.
[[gnu::always_inline]] inline void emit_ascii_code_line(OutputFile& out, std::uint16_t code) {
  out.begin_item(OutputItem::Code);
  if (code < LATER_TABLE_SIZE) [[likely]] {
    char* const at = out.reserve(sizeof AsciiCodeLine::text);
    out.commit(static_cast<std::size_t>(write_ascii_code_line(code, at) - at));
    return;
  }
  emit_wide_code_line(out, code);
}

// A number of `Stored` type at `value`, as a signed or unsigned decimal by its type (room for
// INTEGER_TEXT_ROOM chars). A Boolean's byte is its code line's text without the line end.
template <typename Stored>
inline char* write_decimal_value(const void* value, char* at) {
  Stored number;
  std::memcpy(&number, value, sizeof number);
  if constexpr (std::is_same_v<Stored, std::uint8_t>) {
    const AsciiCodeLine& line = ASCII_CODE_LINES[number];
    std::memcpy(at, line.text, sizeof line.text);
    return at + line.size - sizeof ASCII_LINE_END;
  } else {
    return write_integer_text(number, at);
  }
}

// Release 10: three kinds, in the order of how often a drawing holds them.
[[gnu::always_inline]] inline void emit_release10_value(OutputFile& out, const GroupRecord& record) {
  if (record.kind == ValueKind::String) {
    emit_ascii_string_line(out, static_cast<const char*>(record.value), record.size);
    return;
  }
  char* const start = out.reserve(REAL_TEXT_MAX + sizeof ASCII_LINE_END);
  char* at = start;
  if (record.kind == ValueKind::Real) {
    double value;
    std::memcpy(&value, record.value, sizeof value);
    at = write_real_text(value, at);
  } else {
    at = write_decimal_value<std::int16_t>(record.value, at);
  }
  append_ascii_line_end(at);
  out.commit(static_cast<std::size_t>(at - start));
}

// The code line as a Code item, the value line as a Value item. A String of the 2-byte form is
// written by the caret rule (caret_rule.h), so that its control characters cannot break the
// lines; in release 10 and the 1-byte form a line feed inside a String reaches the file as
// CR LF, as every line feed of a text file does. Reals of the later forms are written as the
// shortest text that reads back the same, release 10's by the six-decimal rule; a Chunk as
// uppercase hexadecimal digits.
template <ReleaseForm Form>
[[gnu::always_inline]] inline void emit_ascii_group_in(OutputFile& out, const GroupRecord& record) {
  emit_ascii_code_line(out, record.code);
  out.begin_item(OutputItem::Value);
  if constexpr (Form == ReleaseForm::Release10) {
    emit_release10_value(out, record);
    return;
  }
  if (record.kind == ValueKind::String) {
    if constexpr (Form == ReleaseForm::TwoByteCodes) {
      emit_caret_string_line(out, static_cast<const char*>(record.value), record.size);
    } else {
      emit_ascii_string_line(out, static_cast<const char*>(record.value), record.size);
    }
    return;
  }
  // Every other value line is formatted in place: two hexadecimal digits per byte of a Chunk
  // (whose length is one byte), or a number.
  const std::size_t room = (record.kind == ValueKind::Chunk ? 2 * record.size : REAL_TEXT_MAX) + sizeof ASCII_LINE_END;
  char* const start = out.reserve(room);
  char* at = start;
  switch (record.kind) {
    case ValueKind::String:
      break;
    case ValueKind::Real: {
      double value;
      std::memcpy(&value, record.value, sizeof value);
      at = write_shortest_real_text(value, at);
      break;
    }
    case ValueKind::Integer:
      at = write_decimal_value<std::int16_t>(record.value, at);
      break;
    case ValueKind::Integer32:
      at = write_decimal_value<std::int32_t>(record.value, at);
      break;
    case ValueKind::Integer64:
      at = write_decimal_value<std::int64_t>(record.value, at);
      break;
    case ValueKind::Boolean:
      at = write_decimal_value<std::uint8_t>(record.value, at);
      break;
    case ValueKind::Chunk:
      at = write_chunk_hex(record, at);
      break;
  }
  append_ascii_line_end(at);
  out.commit(static_cast<std::size_t>(at - start));
}

// The same lines written at a `char*` by a writer that asks for room once for many groups
// (convert/loops/window_groups.h); each gives the end of what it wrote. Past that end a few
// bytes may be written over, as many as the caller's slack allows: up to 8 for a code line and
// up to 16 for a String line.

// The bytes of a word below `size` (at most 8), for tests of words that reach past a value.
inline std::uint64_t low_bytes_mask(std::size_t size) {
  return size >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * size)) - 1;
}

// A String value line of up to 16 bytes that holds no byte to be written otherwise: its 16 bytes
// copied at once, so `text` must have 16 bytes readable (an input window's padding gives them).
// Tests of the word marks are exact for the bytes of the value: a mark is only ever wrong above
// a real one. False, with nothing written, for any other. The words are read little-endian.
template <bool CaretRule>
[[gnu::always_inline]] inline bool write_short_string_line(const char* text, std::size_t size, char*& at) {
  if (size > 16) return false;
  std::uint64_t first;
  std::uint64_t second;
  std::memcpy(&first, text, 8);
  std::memcpy(&second, text + 8, 8);
  const auto marks = [](std::uint64_t word) { return CaretRule ? caret_escaped_marks(word) : line_feed_marks(word); };
  const std::uint64_t stops = (marks(first) & low_bytes_mask(size)) |
                              (size > 8 ? marks(second) & low_bytes_mask(size - 8) : 0);
  if (stops != 0) return false;
  std::memcpy(at, &first, 8);
  std::memcpy(at + 8, &second, 8);
  at += size;
  append_ascii_line_end(at);
  return true;
}

// A String value line of release 10 and the 1-byte form: each line feed as CR LF.
[[gnu::always_inline]] inline char* write_ascii_string_line(const char* text, std::size_t size, char* at) {
  if (write_short_string_line<false>(text, size, at)) [[likely]] return at;
  const char* const end = text + size;
  for (;;) {
    const auto* line_feed = static_cast<const char*>(std::memchr(text, '\n', static_cast<std::size_t>(end - text)));
    const char* const stop = line_feed != nullptr ? line_feed : end;
    std::memcpy(at, text, static_cast<std::size_t>(stop - text));
    at += stop - text;
    append_ascii_line_end(at);
    if (line_feed == nullptr) return at;
    text = line_feed + 1;
  }
}

// A String value line of the 2-byte form by the caret rule (caret_rule.h).
[[gnu::always_inline]] inline char* write_caret_string_line(const char* text, std::size_t size, char* at) {
  if (write_short_string_line<true>(text, size, at)) [[likely]] return at;
  const char* const end = text + size;
  for (;;) {
    const char* const escaped = find_caret_escaped(text, end);
    std::memcpy(at, text, static_cast<std::size_t>(escaped - text));
    at += escaped - text;
    if (escaped == end) break;
    *at++ = CARET;
    *at++ = caret_escape_of(static_cast<unsigned char>(*escaped));
    text = escaped + 1;
  }
  append_ascii_line_end(at);
  return at;
}
