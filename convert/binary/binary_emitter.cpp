/*
 * Encodes one group at a time into an OutputFile. A group's code goes out as a Code item and its
 * value as a Value item, with the record's kind choosing the value's width. Codes and numbers are
 * written straight into reserved buffer space, while strings and chunk bytes are appended. Chunks
 * take a path of their own, since one record may become several groups.
 */
#include "convert/binary/binary_emitter.h"

#include <algorithm>

namespace {

template <ReleaseForm Form>
void append_code(OutputFile& out, std::uint16_t code) {
  out.begin_item(OutputItem::Code);
  // Reserves the widest code, then commits only the bytes written: code 70 takes one byte in the
  // 1-byte form, two in the 2-byte form.
  char* const at = out.reserve(BINARY_CODE_MAX);
  out.commit(static_cast<std::size_t>(put_binary_code<Form>(at, code) - at));
}

// A number of `Number` type stored at `value`.
template <typename Number>
void append_number(OutputFile& out, const void* value) {
  Number number;
  // Copied because `value` is untyped; it must point at a full `Number`.
  std::memcpy(&number, value, sizeof number);
  char* const at = out.reserve(sizeof number);
  out.commit(static_cast<std::size_t>(put_binary_number(at, number) - at));
}

template <ReleaseForm Form>
void emit_chunk(OutputFile& out, std::uint16_t code, const char* bytes, std::size_t size) {
  // Even an empty chunk is one group, of length 0.
  do {
    // The length must fit the one byte before the data. A chunk one byte over CHUNK_GROUP_MAX
    // gives a full group, then one of length 1; an exact multiple gets no empty group at the end.
    const std::size_t part = std::min(size, CHUNK_GROUP_MAX);
    append_code<Form>(out, code);
    out.begin_item(OutputItem::Value);
    out.append_byte(static_cast<char>(part));
    out.append(bytes, part);
    bytes += part;
    size -= part;
  } while (size > 0);
}

}  // namespace

template <ReleaseForm Form>
void emit_binary_record_in(OutputFile& out, const GroupRecord& record) {
  if constexpr (Form == ReleaseForm::Release10) {
    // Three kinds, in the order of how often a drawing holds them.
    append_code<Form>(out, record.code);
    out.begin_item(OutputItem::Value);
    if (record.kind == ValueKind::String) {
      out.append(record.value, record.size + 1);
    } else if (record.kind == ValueKind::Real) {
      append_number<double>(out, record.value);
    } else {
      // Whatever is neither String nor Real goes out as 2 bytes here.
      append_number<std::int16_t>(out, record.value);
    }
    return;
  }
  // Must come before the code is written, because emit_chunk writes the code again for each part.
  if (record.kind == ValueKind::Chunk) {
    emit_chunk<Form>(out, record.code, static_cast<const char*>(record.value), record.size);
    return;
  }
  append_code<Form>(out, record.code);
  out.begin_item(OutputItem::Value);
  switch (record.kind) {
    case ValueKind::String:
      out.append(record.value, record.size + 1);
      break;
    case ValueKind::Real:
      append_number<double>(out, record.value);
      break;
    case ValueKind::Integer:
      append_number<std::int16_t>(out, record.value);
      break;
    case ValueKind::Integer32:
      append_number<std::int32_t>(out, record.value);
      break;
    case ValueKind::Integer64:
      append_number<std::int64_t>(out, record.value);
      break;
    case ValueKind::Boolean:
      append_number<std::uint8_t>(out, record.value);
      break;
    case ValueKind::Chunk:
      break;
  }
}

// The template's body is visible only here, so callers elsewhere link against these instances.
template void emit_binary_record_in<ReleaseForm::Release10>(OutputFile&, const GroupRecord&);
template void emit_binary_record_in<ReleaseForm::OneByteCodes>(OutputFile&, const GroupRecord&);
template void emit_binary_record_in<ReleaseForm::TwoByteCodes>(OutputFile&, const GroupRecord&);

template <ReleaseForm Form>
void begin_binary_string(OutputFile& out, std::uint16_t code) {
  append_code<Form>(out, code);
  out.begin_item(OutputItem::Value);
}

template void begin_binary_string<ReleaseForm::Release10>(OutputFile&, std::uint16_t);
template void begin_binary_string<ReleaseForm::OneByteCodes>(OutputFile&, std::uint16_t);
template void begin_binary_string<ReleaseForm::TwoByteCodes>(OutputFile&, std::uint16_t);

void emit_binary_sentinel(OutputFile& out) {
  out.begin_item(OutputItem::Header);
  out.append(BINARY_SENTINEL, BINARY_SENTINEL_SIZE);
}
