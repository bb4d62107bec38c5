#include "convert/binary/binary_emitter.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// Appends the bytes of a number least significant first.
template <typename Number>
void append_little_endian(OutputFile& out, const void* value) {
  if constexpr (std::endian::native == std::endian::little) {
    out.append(value, sizeof(Number));
  } else {
    const auto* bytes = static_cast<const char*>(value);
    for (std::size_t i = sizeof(Number); i > 0; --i) out.append_byte(bytes[i - 1]);
  }
}

template <ReleaseForm Form>
void append_code(OutputFile& out, std::uint16_t code) {
  out.begin_item(OutputItem::Code);
  switch (Form) {
    case ReleaseForm::Release10:
      out.append_byte(static_cast<char>(code));
      return;
    case ReleaseForm::OneByteCodes:
      if (code < CODE_ESCAPE) {
        out.append_byte(static_cast<char>(code));
        return;
      }
      out.append_byte(static_cast<char>(CODE_ESCAPE));
      break;
    case ReleaseForm::TwoByteCodes:
      break;
  }
  out.append_byte(static_cast<char>(code & 0xff));
  out.append_byte(static_cast<char>(code >> 8));
}

template <ReleaseForm Form>
void emit_chunk(OutputFile& out, std::uint16_t code, const char* bytes, std::size_t size) {
  // Even an empty chunk is one group, of length 0.
  do {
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

void emit_binary_group(OutputFile& out, std::uint8_t code, const void* value) {
  out.begin_item(OutputItem::Code);
  out.append_byte(static_cast<char>(code));
  out.begin_item(OutputItem::Value);
  switch (kind_of_code(code)) {
    case ValueKind::String: {
      const char* text = static_cast<const char*>(value);
      out.append(text, std::strlen(text) + 1);
      break;
    }
    case ValueKind::Real:
      append_little_endian<double>(out, value);
      break;
    default:
      append_little_endian<std::int16_t>(out, value);
      break;
  }
}

template <ReleaseForm Form>
void emit_binary_record_in(OutputFile& out, const GroupRecord& record) {
  if constexpr (Form == ReleaseForm::Release10) {
    // Three kinds, in the order of how often a drawing holds them.
    out.begin_item(OutputItem::Code);
    out.append_byte(static_cast<char>(record.code));
    out.begin_item(OutputItem::Value);
    if (record.kind == ValueKind::String) {
      out.append(record.value, record.size + 1);
    } else if (record.kind == ValueKind::Real) {
      append_little_endian<double>(out, record.value);
    } else {
      append_little_endian<std::int16_t>(out, record.value);
    }
    return;
  }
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
      append_little_endian<double>(out, record.value);
      break;
    case ValueKind::Integer:
      append_little_endian<std::int16_t>(out, record.value);
      break;
    case ValueKind::Integer32:
      append_little_endian<std::int32_t>(out, record.value);
      break;
    case ValueKind::Integer64:
      append_little_endian<std::int64_t>(out, record.value);
      break;
    case ValueKind::Boolean:
      out.append(record.value, 1);
      break;
    case ValueKind::Chunk:
      break;
  }
}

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
