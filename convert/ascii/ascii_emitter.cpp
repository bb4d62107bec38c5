/*
 * Writes the rarer ASCII lines: wide codes and caret strings go to the output here, a Chunk's
 * digits into room the caller reserves and commits.
 */
#include "convert/ascii/ascii_emitter.h"

#include <cstdint>

void emit_wide_code_line(OutputFile& out, std::uint16_t code) {
  char* const start = out.reserve(INTEGER_TEXT_ROOM);
  out.commit(static_cast<std::size_t>(write_ascii_code_line(code, start) - start));
}

void append_caret_string_text(OutputFile& out, const char* text, std::size_t size) {
  const char* const end = text + size;
  // With nothing left to escape, `escaped` equals `end`, so the last turn appends the tail and
  // stops.
  for (;;) {
    const char* escaped = find_caret_escaped(text, end);
    out.append(text, static_cast<std::size_t>(escaped - text));
    if (escaped == end) break;
    const char pair[2] = {CARET, caret_escape_of(static_cast<unsigned char>(*escaped))};
    out.append(pair, sizeof pair);
    text = escaped + 1;
  }
}

void emit_caret_string_line_slowly(OutputFile& out, const char* text, std::size_t size) {
  append_caret_string_text(out, text, size);
  out.append(ASCII_LINE_END, sizeof ASCII_LINE_END);
}

constexpr char HEX_DIGITS[] = "0123456789ABCDEF";

char* write_chunk_hex(const GroupRecord& record, char* at) {
  // Unsigned, since a signed byte of 0x80 or more would shift to a negative index; 0xA5 gives A,
  // then 5.
  const auto* bytes = static_cast<const unsigned char*>(record.value);
  for (std::size_t i = 0; i < record.size; ++i) {
    *at++ = HEX_DIGITS[bytes[i] >> 4];
    *at++ = HEX_DIGITS[bytes[i] & 0xf];
  }
  return at;
}
