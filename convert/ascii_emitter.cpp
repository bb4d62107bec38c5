/*
 * Turns one group record into two lines of text, the code and then the value, and appends them to
 * an OutputFile. The code line is copied from a table built at compile time. Strings are appended
 * piece by piece with their line feeds rewritten, while reals and integers are formatted straight
 * into reserved space and share one closing step.
 */
#include "convert/ascii_emitter.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "convert/real_text.h"

namespace {

constexpr char LINE_END[] = {'\r', '\n'};

void append_line_end(char*& at) {
  std::memcpy(at, LINE_END, sizeof LINE_END);
  at += sizeof LINE_END;
}

// "A\nB" comes out as "A\r\nB\r\n"; an empty string still gives its line end.
void emit_string_line(OutputFile& out, const char* text, std::size_t size) {
  const char* line_feed = static_cast<const char*>(std::memchr(text, '\n', size));
  while (line_feed != nullptr) {
    out.append(text, static_cast<std::size_t>(line_feed - text));
    out.append(LINE_END, sizeof LINE_END);
    // Must come before text moves, since it measures from the old start.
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
    // Testing the code, not the digit, keeps the inner zero: 105 gives "105\r\n", size 5.
    if (code >= 10) line.text[size++] = static_cast<char>('0' + code / 10 % 10);
    line.text[size++] = static_cast<char>('0' + code % 10);
    line.text[size++] = '\r';
    line.text[size++] = '\n';
    line.size = static_cast<std::uint8_t>(size);
  }
  return lines;
}();

}  // namespace

void emit_ascii_group(OutputFile& out, const GroupRecord& record, std::size_t string_size) {
  out.begin_item(OutputItem::Code);
  const CodeLine& line = CODE_LINES[record.code];
  char* at = out.reserve(sizeof line.text);
  std::memcpy(at, line.text, sizeof line.text);  // all eight bytes; only `size` are kept
  out.commit(line.size);
  char* start = nullptr;  // the value line, for the kinds that are formatted in place

  out.begin_item(OutputItem::Value);
  switch (record.kind) {
    case ValueKind::String:
      // Writes its own line end, so it returns past the shared ending below, which needs reserved
      // space.
      emit_string_line(out, static_cast<const char*>(record.value), string_size);
      return;
    case ValueKind::Real: {
      double value;
      std::memcpy(&value, record.value, sizeof value);
      start = at = out.reserve(REAL_TEXT_MAX + sizeof LINE_END);
      at += format_real_text(value, at);
      break;
    }
    case ValueKind::Integer: {
      std::int16_t value;
      std::memcpy(&value, record.value, sizeof value);
      // Six characters hold the longest value, "-32768".
      start = at = out.reserve(6 + sizeof LINE_END);
      at = std::to_chars(at, at + 6, static_cast<int>(value)).ptr;
      break;
    }
  }
  append_line_end(at);
  // Counts text and line end together: -12 commits 5 bytes.
  out.commit(static_cast<std::size_t>(at - start));
}
