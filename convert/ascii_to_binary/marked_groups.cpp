#include "convert/ascii_to_binary/marked_groups.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "convert/ascii_to_binary/ascii_value_text.h"
#include "convert/numbers/aligned_digits.h"
#include "convert/numbers/integer_rule.h"
#include "convert/release_forms/caret_rule.h"
#include "convert/release_forms/release_form.h"

namespace {

// The size of a line that ends at the line feed `end`, a carriage return before it dropped.
inline std::size_t line_size(const char* start, const char* end) {
  const auto size = static_cast<std::size_t>(end - start);
  return size != 0 && end[-1] == '\r' ? size - 1 : size;
}

// Where a line's text lies once trimmed as the group reader trims it (blanks and tabs before,
// blanks after), the line left as it is.
inline void trim_bounds(const char*& text, std::size_t& size) {
  const char* first = text;
  const char* last = text + size;
  while (first != last && (*first == ' ' || *first == '\t')) ++first;
  while (last != first && last[-1] == ' ') --last;
  text = first;
  size = static_cast<std::size_t>(last - first);
}

// The same, tested first: most lines have nothing to trim.
[[gnu::always_inline]] inline void trim_if_needed(const char*& text, std::size_t& size) {
  if (size != 0 && (text[0] == ' ' || text[0] == '\t' || text[size - 1] == ' ')) [[unlikely]] trim_bounds(text, size);
}

// An integer line (any kind but Integer64) by the rule that reads code lines.
[[gnu::always_inline]] inline std::int32_t read_integer_line(const char* line, std::size_t size) {
  std::int32_t value;
  if (read_aligned_digits(line, size, value)) [[likely]] return value;
  const char* text = line;
  trim_bounds(text, size);
  return parse_code_text(text, size);
}

template <typename Number>
[[gnu::always_inline]] inline char* put_number(char* at, Number value) {
  std::memcpy(at, &value, sizeof value);
  return at + sizeof value;
}

// A group's code in the form's binary encoding.
template <ReleaseForm Form>
[[gnu::always_inline]] inline char* put_code(char* at, std::uint16_t code) {
  if constexpr (Form == ReleaseForm::Release10) {
    *at = static_cast<char>(code);
    return at + 1;
  } else if constexpr (Form == ReleaseForm::OneByteCodes) {
    if (code < CODE_ESCAPE) [[likely]] {
      *at = static_cast<char>(code);
      return at + 1;
    }
    *at = static_cast<char>(CODE_ESCAPE);
    return put_number(at + 1, code);
  } else {
    return put_number(at, code);
  }
}

// Copies a String's bytes and its NUL; up to 15 bytes past the NUL may be written over and as
// many past the text read, which the room asked for and the window's padding allow.
inline char* put_string(char* at, const char* text, std::size_t size) {
  for (std::size_t i = 0; i < size; i += 16) std::memcpy(at + i, text + i, 16);
  at[size] = '\0';
  return at + size + 1;
}

// Room a group may take beyond its lines' bytes: its code bytes, a String's NUL and what
// put_string writes past it.
constexpr std::size_t GROUP_ROOM_SLACK = 32;

}  // namespace

template <ReleaseForm Form>
bool convert_marked_groups(AsciiReader& reader, OutputFile& out) {
  if constexpr (std::endian::native != std::endian::little) return false;
  TextInput::MarkedLines lines;
  if (reader.held_next != reader.held_count || !reader.input.marked_lines(lines)) return false;
  OutputFile::DirectRoom room = out.direct_room();
  FailureRecord& failures = reader.file.failures();
  std::int64_t groups = 0;
  bool marked_again = false;  // the group in hand had its lines marked anew
  bool ended = false;
  const auto hand_back = [&] {
    reader.line_counter += 2 * groups;
    groups = 0;
    reader.input.take_marked_lines(lines);
    out.take_direct(room);
  };
  for (;;) {
    const TextInput::MarkedLines group = lines;
    char* const code_end = TextInput::next_line_feed(lines);
    char* const value_end = code_end != nullptr ? TextInput::next_line_feed(lines) : nullptr;
    if (value_end == nullptr) [[unlikely]] {
      // A group that runs past the marked part is marked anew from its start, once.
      const bool ran_out = lines.word >= lines.words;
      lines = group;
      if (!ran_out || marked_again || !reader.input.mark_again_at(lines)) break;
      marked_again = true;
      continue;
    }
    lines.line = value_end + 1;
    const auto span = static_cast<std::size_t>(value_end - group.line);
    if (static_cast<std::size_t>(room.end - room.at) < span + GROUP_ROOM_SLACK || room.items_end - room.item < 2)
        [[unlikely]] {
      lines = group;
      hand_back();
      if (span + GROUP_ROOM_SLACK > out.max_reserve()) break;
      out.flush();
      room = out.direct_room();
      continue;
    }

    std::int32_t number;
    const std::size_t code_size = line_size(group.line, code_end);
    if (!read_aligned_digits(group.line, code_size, number)) [[unlikely]] {
      const char* text = group.line;
      std::size_t size = code_size;
      trim_bounds(text, size);
      number = parse_code_text(text, size);
    }
    const std::uint16_t code = code_in_form(Form, number);
    const ValueKind kind = kind_in_form(Form, code);
    char* const value_line = code_end + 1;
    const std::size_t value_size = line_size(value_line, value_end);
    if constexpr (Form != ReleaseForm::Release10) {
      if (kind == ValueKind::Chunk) [[unlikely]] {
        lines = group;
        break;
      }
      if (code == COMMENT_CODE) [[unlikely]] {  // binary drawings of the later forms carry none
        ++groups;
        marked_again = false;
        continue;
      }
    }

    *room.item++ = OutputFile::item_start(room, OutputItem::Code);
    room.at = put_code<Form>(room.at, code);
    *room.item++ = OutputFile::item_start(room, OutputItem::Value);
    if (kind == ValueKind::String) {
      const char* text = value_line;
      std::size_t size = value_size;
      if constexpr (Form == ReleaseForm::Release10) {
        trim_if_needed(text, size);
      } else if constexpr (Form == ReleaseForm::TwoByteCodes) {
        if (holds_caret(value_line, value_size)) [[unlikely]] size = decode_caret_text_in_place(value_line, value_size);
      }
      room.at = put_string(room.at, text, size);
      ++groups;
      marked_again = false;
      if (is_end_code(code) && size == 3 && std::memcmp(text, "EOF", 3) == 0) [[unlikely]] {
        ended = true;
        break;
      }
      continue;
    }
    if (kind == ValueKind::Real) {
      const char* text = value_line;
      std::size_t size = value_size;
      trim_if_needed(text, size);
      room.at = put_number(room.at, read_real_text(text, size, failures));
    } else if (Form == ReleaseForm::Release10 || kind == ValueKind::Integer) {
      room.at = put_number(room.at, static_cast<std::int16_t>(read_integer_line(value_line, value_size)));
    } else if (kind == ValueKind::Integer32) {
      room.at = put_number(room.at, read_integer_line(value_line, value_size));
    } else if (kind == ValueKind::Boolean) {
      room.at = put_number(room.at, static_cast<std::uint8_t>(read_integer_line(value_line, value_size)));
    } else {
      const char* text = value_line;
      std::size_t size = value_size;
      trim_bounds(text, size);
      room.at = put_number(room.at, parse_integer_rule_64(text, text + size));
    }
    ++groups;
    marked_again = false;
  }
  hand_back();
  return ended;
}

template bool convert_marked_groups<ReleaseForm::Release10>(AsciiReader&, OutputFile&);
template bool convert_marked_groups<ReleaseForm::OneByteCodes>(AsciiReader&, OutputFile&);
template bool convert_marked_groups<ReleaseForm::TwoByteCodes>(AsciiReader&, OutputFile&);
