#include "convert/loops/binary_groups.h"

#include <cstring>

#include "convert/ascii/ascii_emitter.h"
#include "convert/binary/binary_group_reading.h"
#include "convert/loops/window_groups.h"

namespace {

template <ReleaseForm Form>
[[gnu::noinline]] void emit_streamed_string(BinaryReader& reader, OutputFile& out, std::uint16_t code) {
  emit_ascii_code_line(out, code);
  out.begin_item(OutputItem::Value);
  const char* text = nullptr;
  std::size_t size = 0;
  while (next_streamed_piece(reader, text, size)) {
    if constexpr (Form == ReleaseForm::TwoByteCodes) {
      append_caret_string_text(out, text, size);
    } else {
      append_ascii_string_text(out, text, size);
    }
  }
  out.append(ASCII_LINE_END, sizeof ASCII_LINE_END);
}

}  // namespace

template <ReleaseForm Form>
bool convert_binary_groups(BinaryReader& reader, OutputFile& out) {
  // Only the EOF test needs the last String value, so its verdict is all that is kept.
  bool last_string_is_eof = false;
  GroupRecord record;
  while (!last_string_is_eof && binary_group_follows(reader)) {
    // Nearly every group goes the quick way; the group reader takes the one it stops at.
    if (convert_window_groups<Form>(reader, out)) return true;
    if (!binary_group_follows(reader)) break;
    read_binary_group_in<Form>(record, reader);
    if (record.value == nullptr) [[unlikely]] {
      // A String too long to hold, never "EOF".
      emit_streamed_string<Form>(reader, out, record.code);
      continue;
    }
    emit_ascii_group_in<Form>(out, record);
    if (record.kind == ValueKind::String && is_end_code(record.code)) {
      last_string_is_eof = record.size == 3 && std::memcmp(record.value, "EOF", 3) == 0;
    }
  }
  return last_string_is_eof;
}

template bool convert_binary_groups<ReleaseForm::Release10>(BinaryReader&, OutputFile&);
template bool convert_binary_groups<ReleaseForm::OneByteCodes>(BinaryReader&, OutputFile&);
template bool convert_binary_groups<ReleaseForm::TwoByteCodes>(BinaryReader&, OutputFile&);
