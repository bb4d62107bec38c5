#include "convert/loops/ascii_groups.h"

#include <cstring>
#include <string>

#include "convert/binary/binary_emitter.h"
#include "convert/loops/marked_groups.h"
#include "convert/ascii/caret_rule.h"
#include "convert/release_forms/release_form.h"

namespace {

bool is_eof_text(const char* text, std::size_t size) {
  return size == 3 && std::memcmp(text, "EOF", 3) == 0;
}

bool stops_before_group(const AsciiReader& reader, GroupsUntil until) {
  switch (until) {
    case GroupsUntil::InputEnd:
      return false;
    case GroupsUntil::HeldLinesRead:
      return reader.held_next == reader.held_lines.size();
    case GroupsUntil::WindowEnd:
      return reader.file.cursor() == reader.file.limit();
  }
  return false;
}

// A value too long to hold, read again: a String into one group, a Chunk into groups of its
// most bytes each, as a held one is.
template <ReleaseForm Form>
void emit_streamed_value(AsciiReader& reader, OutputFile& out, const GroupRecord& record) {
  if (record.kind == ValueKind::Chunk) {
    char bytes[CHUNK_GROUP_MAX];
    GroupRecord part{record.code, ValueKind::Chunk, bytes, 0};
    while ((part.size = next_streamed_chunk_part(reader, bytes, sizeof bytes)) > 0) emit_binary_record_in<Form>(out, part);
    return;
  }
  begin_binary_string<Form>(out, record.code);
  const char* text = nullptr;
  std::size_t size = 0;
  if constexpr (Form == ReleaseForm::TwoByteCodes) {
    // The caret rule across the pieces: a caret that ends one is decoded with the next's first
    // byte, and one that ends the value stands for itself.
    CaretDecoder decoder;
    std::string decoded;
    while (next_streamed_piece(reader, text, size)) {
      decoded.resize(size + 1);
      out.append(decoded.data(), decoder.decode(text, size, decoded.data()));
    }
    char last = 0;
    out.append(&last, decoder.finish(&last));
  } else {
    while (next_streamed_piece(reader, text, size)) out.append(text, size);
  }
  out.append_byte('\0');
}

}  // namespace

template <ReleaseForm Form>
bool convert_ascii_groups(AsciiReader& reader, OutputFile& out, GroupsUntil until) {
  // Only the EOF test needs the last String value, so its verdict is all that is kept.
  bool last_string_is_eof = false;
  GroupRecord record;
  while (!last_string_is_eof && !ascii_input_ended(reader) && !stops_before_group(reader, until)) {
    // Nearly every group goes the quick way; the group reader takes the one it stops at.
    if (convert_marked_groups<Form>(reader, out)) return true;
    if (ascii_input_ended(reader) || stops_before_group(reader, until)) break;
    read_ascii_group_in<Form>(record, reader);
    // Binary drawings of the later forms carry no comments.
    if (Form != ReleaseForm::Release10 && record.code == COMMENT_CODE) {
      reader.streamed = AsciiReader::StreamedLine{};  // its line is read through already
      continue;
    }
    if (record.value == nullptr) [[unlikely]] {
      // A value too long to hold, never "EOF".
      emit_streamed_value<Form>(reader, out, record);
      continue;
    }
    emit_binary_record_in<Form>(out, record);
    if (record.kind == ValueKind::String && is_end_code(record.code)) {
      last_string_is_eof = is_eof_text(static_cast<const char*>(record.value), record.size);
    }
  }
  return last_string_is_eof;
}

template bool convert_ascii_groups<ReleaseForm::Release10>(AsciiReader&, OutputFile&, GroupsUntil);
template bool convert_ascii_groups<ReleaseForm::OneByteCodes>(AsciiReader&, OutputFile&, GroupsUntil);
template bool convert_ascii_groups<ReleaseForm::TwoByteCodes>(AsciiReader&, OutputFile&, GroupsUntil);
