#pragma once
// The binary encoding's one encoder. The inline `put_binary_*` helpers write a code or a number
// at a `char*` and give the end: the loop over the groups found in place writes with them
// straight into the output's buffer, and the group-at-a-time writing below (the conversion's
// group reader path and the drawing writer, each with its own output whose failure report
// carries its own codes) is made of them too.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "convert/release_forms/group_encoding.h"
#include "convert/files/output_file.h"

// The most bytes a code takes in any form: the escape byte and 16 bits.
inline constexpr std::size_t BINARY_CODE_MAX = 3;

// A number's bytes, least significant first.
template <typename Number>
[[gnu::always_inline]] inline char* put_binary_number(char* at, Number value) {
  if constexpr (std::endian::native == std::endian::little || sizeof value == 1) {
    std::memcpy(at, &value, sizeof value);
  } else {
    char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    for (std::size_t i = 0; i < sizeof value; ++i) at[i] = bytes[sizeof value - 1 - i];
  }
  return at + sizeof value;
}

// A group's code in the form's encoding: one byte (release 10), one byte or the escape byte 255
// and 16 bits (the 1-byte form), or 16 bits (the 2-byte form).
template <ReleaseForm Form>
[[gnu::always_inline]] inline char* put_binary_code(char* at, std::uint16_t code) {
  if constexpr (Form == ReleaseForm::Release10) {
    *at = static_cast<char>(code);
    return at + 1;
  } else if constexpr (Form == ReleaseForm::OneByteCodes) {
    if (code < CODE_ESCAPE) [[likely]] {
      *at = static_cast<char>(code);
      return at + 1;
    }
    *at = static_cast<char>(CODE_ESCAPE);
    return put_binary_number(at + 1, code);
  } else {
    return put_binary_number(at, code);
  }
}

// A group as a reader delivers it, in the encoding of `Form`: the code as a Code item, the
// value by `record.kind` as a Value item (a String's bytes and its NUL, a number's bytes least
// significant first). A String's text must have its NUL at `record.size`. A Chunk of more than
// CHUNK_GROUP_MAX bytes becomes successive groups of the same code, each with its length byte.
// Instances for the three forms.
template <ReleaseForm Form>
void emit_binary_record_in(OutputFile& out, const GroupRecord& record);

// The code of a String group as a Code item, then the start of its Value item, whose bytes and
// NUL the caller appends: a String given piece by piece. Instances for the three forms.
template <ReleaseForm Form>
void begin_binary_string(OutputFile& out, std::uint16_t code);

// The 22 bytes of the sentinel, as a Header item.
void emit_binary_sentinel(OutputFile& out);
