/*
 * Writes the less usual pieces of an ASCII group: wide code lines and chunk bytes as hex.
 */
#include "convert/binary_to_ascii/ascii_emitter.h"

#include <charconv>
#include <cstdint>

#include "convert/binary_to_ascii/ascii_group_writing.h"

void emit_wide_code_line(OutputFile& out, std::uint16_t code) {
  // Five digits hold the largest 16-bit code, 65535.
  char* const start = out.reserve(5 + sizeof ASCII_LINE_END);
  char* at = std::to_chars(start, start + 5, code).ptr;
  append_ascii_line_end(at);
  out.commit(static_cast<std::size_t>(at - start));
}

constexpr char HEX_DIGITS[] = "0123456789ABCDEF";

// Needs room for 2 * `record.size` characters and adds no NUL; byte 0xA7 becomes "A7".
char* write_chunk_hex(const GroupRecord& record, char* at) {
  const auto* bytes = static_cast<const unsigned char*>(record.value);
  for (std::size_t i = 0; i < record.size; ++i) {
    *at++ = HEX_DIGITS[bytes[i] >> 4];
    *at++ = HEX_DIGITS[bytes[i] & 0xf];
  }
  return at;
}
