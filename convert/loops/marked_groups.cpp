#include "convert/loops/marked_groups.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "convert/ascii/ascii_value_text.h"
#include "convert/numbers/aligned_digits.h"
#include "convert/numbers/integer_rule.h"
#include "convert/ascii/caret_rule.h"
#include "convert/ascii/trim_rule.h"
#include "convert/binary/binary_emitter.h"
#include "convert/release_forms/release_form.h"

namespace {

// The size of a line that ends at the line feed `end`, a carriage return before it dropped.
inline std::size_t line_size(const char* start, const char* end) {
  const auto size = static_cast<std::size_t>(end - start);
  return size != 0 && end[-1] == '\r' ? size - 1 : size;
}

// An integer line (any kind but Integer64) by the rule that reads code lines.
[[gnu::always_inline]] inline std::int32_t read_integer_line(const char* line, std::size_t size) {
  std::int32_t value;
  if (read_aligned_digits(line, size, value)) [[likely]] return value;
  const char* text = line;
  trim_bounds(text, size);
  return parse_code_text(text, size);
}

// Copies a String's bytes and its NUL; up to 15 bytes past the NUL may be written over and as
// many past the text read, which the room asked for and the window's padding allow.
inline char* put_string(char* at, const char* text, std::size_t size) {
  for (std::size_t i = 0; i < size; i += 16) std::memcpy(at + i, text + i, 16);
  at[size] = '\0';
  return at + size + 1;
}

// The most output bytes and items a group makes for each byte of its lines: an empty code
// line and an empty value line make a code of up to three bytes and a value of eight. A
// String's copy writes up to 15 bytes more.
constexpr std::size_t OUTPUT_PER_INPUT_BYTE = 6;
constexpr std::size_t OUTPUT_SLACK = 64;

// The code and kind of a code line, as the group reader reads it, noting a release-10 code
// above 255 as it does. Only a line not kept already is read here, so a drawing's few distinct
// code lines are noted once each and the loop itself tests nothing.
template <ReleaseForm Form>
std::uint32_t read_code_line(bool& codes_above_255, const char* line, std::size_t size) {
  const std::uint16_t code = code_in_form_noting<Form>(codes_above_255, read_integer_line(line, size));
  return code | static_cast<std::uint32_t>(kind_in_form(Form, code)) << 16;
}

// The same, or an integer line's value, through the values kept of short lines.
template <typename Read>
[[gnu::always_inline]] inline std::uint32_t read_kept(ShortLineValues& kept, const char* line, std::size_t size,
                                                      Read&& read) {
  if (size - 1 < SHORT_LINE_MAX) [[likely]] return short_line_value(kept, line, size, read);
  return read(line, size);
}

// Whether the output's free room holds `bytes` bytes and `items` item starts.
inline bool room_holds(const OutputFile::DirectRoom& room, std::size_t bytes, std::size_t items) {
  return static_cast<std::size_t>(room.end - room.at) >= bytes && static_cast<std::size_t>(room.items_end - room.item) >= items;
}

// A group's value in the form's binary encoding at `at`, read from its value line as the group
// reader reads it (a Chunk is never here); true when it is the String "EOF" of an end code, the
// group that ends the drawing.
template <ReleaseForm Form>
[[gnu::always_inline]] inline bool put_value(char*& at, AsciiReader& reader, std::uint16_t code, ValueKind kind,
                                             char* value_line, std::size_t value_size) {
  if (kind == ValueKind::String) {
    const char* text = value_line;
    std::size_t size = value_size;
    if constexpr (Form == ReleaseForm::Release10) {
      trim_if_needed(text, size);
    } else if constexpr (Form == ReleaseForm::TwoByteCodes) {
      if (holds_caret(value_line, value_size)) [[unlikely]] size = decode_caret_text_in_place(value_line, value_size);
    }
    at = put_string(at, text, size);
    return is_end_code(code) && size == 3 && std::memcmp(text, "EOF", 3) == 0;
  }
  if (kind == ValueKind::Real) {
    const char* text = value_line;
    std::size_t size = value_size;
    trim_if_needed(text, size);
    at = put_binary_number(at, read_real_text_in_window(text, size, reader.file));
  } else if (kind == ValueKind::Integer64) {
    const char* text = value_line;
    std::size_t size = value_size;
    trim_bounds(text, size);
    at = put_binary_number(at, parse_integer_rule_64(text, text + size));
  } else {
    const auto read_integer = [](const char* line, std::size_t size) {
      return static_cast<std::uint32_t>(read_integer_line(line, size));
    };
    const auto value = static_cast<std::int32_t>(read_kept(reader.integer_lines, value_line, value_size, read_integer));
    if (Form == ReleaseForm::Release10 || kind == ValueKind::Integer) {
      at = put_binary_number(at, static_cast<std::int16_t>(value));
    } else if (kind == ValueKind::Integer32) {
      at = put_binary_number(at, value);
    } else {
      at = put_binary_number(at, static_cast<std::uint8_t>(value));
    }
  }
  return false;
}

}  // namespace

template <ReleaseForm Form>
bool convert_marked_groups(AsciiReader& reader, OutputFile& out) {
  if constexpr (std::endian::native != std::endian::little) return false;
  TextInput::MarkedLines lines;
  if (reader.held_next != reader.held_count || !reader.input.marked_lines(lines)) return false;
  OutputFile::DirectRoom room = out.direct_room();
  bool& codes_above_255 = reader.codes_above_255;
  const auto read_code = [&codes_above_255](const char* line, std::size_t size) {
    return read_code_line<Form>(codes_above_255, line, size);
  };
  std::int64_t groups = 0;
  bool marked_again = false;  // the group in hand had its lines marked anew
  bool ended = false;
  const auto hand_back = [&] {
    reader.line_counter += 2 * groups;
    groups = 0;
    reader.input.take_marked_lines(lines);
    out.take_direct(room);
  };
  // Room for every group of the marked part, so that no group needs a test of its own; false
  // when the output cannot have it.
  const auto room_for_part = [&] {
    const auto part = static_cast<std::size_t>(lines.from + LINE_STOP_CHUNK * lines.words - lines.line);
    const std::size_t bytes = OUTPUT_PER_INPUT_BYTE * part + OUTPUT_SLACK;
    const std::size_t items = part + 2;
    if (room_holds(room, bytes, items)) return true;
    hand_back();
    out.flush();
    room = out.direct_room();
    return room_holds(room, bytes, items);
  };
  if (!room_for_part()) return false;
  for (;;) {
    const TextInput::MarkedLines group = lines;
    char* const code_end = TextInput::next_line_feed(lines);
    char* const value_end = code_end != nullptr ? TextInput::next_line_feed(lines) : nullptr;
    if (value_end == nullptr) [[unlikely]] {
      // A group that runs past the marked part is marked anew from its start, once.
      const bool ran_out = lines.word >= lines.words;
      lines = group;
      if (!ran_out || marked_again || !reader.input.mark_again_at(lines) || !room_for_part()) break;
      marked_again = true;
      continue;
    }
    lines.line = value_end + 1;

    const std::uint32_t code_and_kind =
        read_kept(reader.code_lines, group.line, line_size(group.line, code_end), read_code);
    const auto code = static_cast<std::uint16_t>(code_and_kind);
    const auto kind = static_cast<ValueKind>(code_and_kind >> 16);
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
    room.at = put_binary_code<Form>(room.at, code);
    *room.item++ = OutputFile::item_start(room, OutputItem::Value);
    ++groups;
    marked_again = false;
    if (put_value<Form>(room.at, reader, code, kind, value_line, value_size)) [[unlikely]] {
      ended = true;
      break;
    }
  }
  hand_back();
  return ended;
}

template bool convert_marked_groups<ReleaseForm::Release10>(AsciiReader&, OutputFile&);
template bool convert_marked_groups<ReleaseForm::OneByteCodes>(AsciiReader&, OutputFile&);
template bool convert_marked_groups<ReleaseForm::TwoByteCodes>(AsciiReader&, OutputFile&);
