/*
 * Turns groups into bytes one at a time: a code byte, then a value whose layout follows from the
 * code alone. Each part is announced to the output with begin_item before its bytes are appended,
 * so that a failed write can be reported by the kind of item it hit.
 */
#include "convert/binary_emitter.h"

#include <bit>
#include <cstring>

#include "convert/group_encoding.h"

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

}  // namespace

void emit_binary_group(OutputFile& out, std::uint8_t code, const void* value) {
  out.begin_item(OutputItem::Code);
  out.append_byte(static_cast<char>(code));
  out.begin_item(OutputItem::Value);
  switch (kind_of_code(code)) {
    case ValueKind::String: {
      const char* text = static_cast<const char*>(value);
      // The NUL is the only mark of the string's end in the file, so it is counted in: "EOF" takes
      // 4 bytes.
      out.append(text, std::strlen(text) + 1);
      break;
    }
    case ValueKind::Real:
      append_little_endian<double>(out, value);
      break;
    case ValueKind::Integer:
      append_little_endian<std::int16_t>(out, value);
      break;
  }
}

void emit_binary_string_group(OutputFile& out, std::uint8_t code, const char* text, std::size_t size) {
  out.begin_item(OutputItem::Code);
  out.append_byte(static_cast<char>(code));
  out.begin_item(OutputItem::Value);
  // Takes text[size] as well, which must be the NUL; an earlier NUL would end the value there for
  // a reader.
  out.append(text, size + 1);
}

void emit_binary_sentinel(OutputFile& out) {
  out.begin_item(OutputItem::Header);
  out.append(BINARY_SENTINEL, BINARY_SENTINEL_SIZE);
}
