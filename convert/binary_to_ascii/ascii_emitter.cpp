#include "convert/binary_to_ascii/ascii_emitter.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "convert/numbers/real_text.h"

namespace {

constexpr char LINE_END[] = {'\r', '\n'};

void append_line_end(char*& at) {
  std::memcpy(at, LINE_END, sizeof LINE_END);
  at += sizeof LINE_END;
}

[[gnu::always_inline]] inline void emit_string_line(OutputFile& out, const char* text, std::size_t size) {
  const char* line_feed = static_cast<const char*>(std::memchr(text, '\n', size));
  while (line_feed != nullptr) {
    out.append(text, static_cast<std::size_t>(line_feed - text));
    out.append(LINE_END, sizeof LINE_END);
    size -= static_cast<std::size_t>(line_feed + 1 - text);
    text = line_feed + 1;
    line_feed = static_cast<const char*>(std::memchr(text, '\n', size));
  }
  out.append(text, size);
  out.append(LINE_END, sizeof LINE_END);
}

// Every code line, "0\r\n" to "255\r\n", ready to copy: one table look-up instead of a
// conversion whose branches on the number of digits would mispredict from group to group.
struct CodeLine {
  char text[8];
  std::uint8_t size;
};

constexpr std::array<CodeLine, 256> CODE_LINES = [] {
  std::array<CodeLine, 256> lines{};
  for (int code = 0; code < 256; ++code) {
    CodeLine& line = lines[static_cast<std::size_t>(code)];
    int size = 0;
    if (code >= 100) line.text[size++] = static_cast<char>('0' + code / 100);
    if (code >= 10) line.text[size++] = static_cast<char>('0' + code / 10 % 10);
    line.text[size++] = static_cast<char>('0' + code % 10);
    line.text[size++] = '\r';
    line.text[size++] = '\n';
    line.size = static_cast<std::uint8_t>(size);
  }
  return lines;
}();

// A code line above 255 (the later forms only): a conversion.
[[gnu::noinline]] void emit_wide_code_line(OutputFile& out, std::uint16_t code) {
  char* const start = out.reserve(5 + sizeof LINE_END);
  char* at = std::to_chars(start, start + 5, code).ptr;
  append_line_end(at);
  out.commit(static_cast<std::size_t>(at - start));
}

// The code line: the table for codes of one byte, inlined in every group's emitter.
[[gnu::always_inline]] inline void emit_code_line(OutputFile& out, std::uint16_t code) {
  out.begin_item(OutputItem::Code);
  if (code < CODE_LINES.size()) [[likely]] {
    const CodeLine& line = CODE_LINES[code];
    char* at = out.reserve(sizeof line.text);
    std::memcpy(at, line.text, sizeof line.text);  // all eight bytes; only `size` are kept
    out.commit(line.size);
    return;
  }
  emit_wide_code_line(out, code);
}

constexpr char HEX_DIGITS[] = "0123456789ABCDEF";

char* write_hex(const GroupRecord& record, char* at) {
  const auto* bytes = static_cast<const unsigned char*>(record.value);
  for (std::size_t i = 0; i < record.size; ++i) {
    *at++ = HEX_DIGITS[bytes[i] >> 4];
    *at++ = HEX_DIGITS[bytes[i] & 0xf];
  }
  return at;
}

// A number of `Stored` type at `value`, as a signed or unsigned decimal by its type.
template <typename Stored>
char* write_decimal(const void* value, char* at) {
  Stored number;
  std::memcpy(&number, value, sizeof number);
  return std::to_chars(at, at + 20, number).ptr;
}

// Release 10: three kinds, in the order of how often a drawing holds them.
void emit_release10_value(OutputFile& out, const GroupRecord& record) {
  if (record.kind == ValueKind::String) {
    emit_string_line(out, static_cast<const char*>(record.value), record.size);
    return;
  }
  char* const start = out.reserve(REAL_TEXT_MAX + sizeof LINE_END);
  char* at = start;
  if (record.kind == ValueKind::Real) {
    double value;
    std::memcpy(&value, record.value, sizeof value);
    at += format_real_text(value, at);
  } else {
    at = write_decimal<std::int16_t>(record.value, at);
  }
  append_line_end(at);
  out.commit(static_cast<std::size_t>(at - start));
}

}  // namespace

template <ReleaseForm Form>
void emit_ascii_group_in(OutputFile& out, const GroupRecord& record) {
  emit_code_line(out, record.code);
  out.begin_item(OutputItem::Value);
  if constexpr (Form == ReleaseForm::Release10) {
    emit_release10_value(out, record);
    return;
  }
  if (record.kind == ValueKind::String) {
    emit_string_line(out, static_cast<const char*>(record.value), record.size);
    return;
  }
  // Every other value line is formatted in place: two hexadecimal digits per byte of a Chunk
  // (whose length is one byte), or a number.
  const std::size_t room = (record.kind == ValueKind::Chunk ? 2 * record.size : REAL_TEXT_MAX) + sizeof LINE_END;
  char* const start = out.reserve(room);
  char* at = start;
  switch (record.kind) {
    case ValueKind::String:
      break;
    case ValueKind::Real: {
      double value;
      std::memcpy(&value, record.value, sizeof value);
      at += Form == ReleaseForm::TwoByteCodes ? format_shortest_real_text(value, at) : format_real_text(value, at);
      break;
    }
    case ValueKind::Integer:
      at = write_decimal<std::int16_t>(record.value, at);
      break;
    case ValueKind::Integer32:
      at = write_decimal<std::int32_t>(record.value, at);
      break;
    case ValueKind::Integer64:
      at = write_decimal<std::int64_t>(record.value, at);
      break;
    case ValueKind::Boolean:
      at = write_decimal<std::uint8_t>(record.value, at);
      break;
    case ValueKind::Chunk:
      at = write_hex(record, at);
      break;
  }
  append_line_end(at);
  out.commit(static_cast<std::size_t>(at - start));
}

template void emit_ascii_group_in<ReleaseForm::Release10>(OutputFile&, const GroupRecord&);
template void emit_ascii_group_in<ReleaseForm::OneByteCodes>(OutputFile&, const GroupRecord&);
template void emit_ascii_group_in<ReleaseForm::TwoByteCodes>(OutputFile&, const GroupRecord&);
