#include "convert/ascii_emitter.h"

#include <charconv>
#include <cstring>

#include "convert/real_text.h"

namespace {

constexpr char LINE_END[] = {'\r', '\n'};

void append_line_end(char*& at) {
  std::memcpy(at, LINE_END, sizeof LINE_END);
  at += sizeof LINE_END;
}

void emit_string_line(OutputFile& out, const char* text, std::size_t size) {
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

}  // namespace

void emit_ascii_group(OutputFile& out, const GroupRecord& record, std::size_t string_size) {
  constexpr std::size_t CODE_LINE_MAX = 3 + sizeof LINE_END;
  out.begin_item(OutputItem::Code);
  char* at = out.reserve(CODE_LINE_MAX);
  char* start = at;
  at = std::to_chars(at, at + 3, static_cast<unsigned>(record.code)).ptr;
  append_line_end(at);
  out.commit(static_cast<std::size_t>(at - start));

  out.begin_item(OutputItem::Value);
  switch (record.kind) {
    case ValueKind::String:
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
      start = at = out.reserve(6 + sizeof LINE_END);
      at = std::to_chars(at, at + 6, static_cast<int>(value)).ptr;
      break;
    }
  }
  append_line_end(at);
  out.commit(static_cast<std::size_t>(at - start));
}
