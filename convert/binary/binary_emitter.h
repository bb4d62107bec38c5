#pragma once
// Writes groups in the binary encoding. Shared by the ASCII-to-binary conversion and the
// drawing writer; each passes its own output, whose failure report carries its own codes.

#include <cstddef>
#include <cstdint>

#include "convert/release_forms/group_encoding.h"
#include "convert/files/output_file.h"

// A release-10 group: the code byte as a Code item, then the value as a Value item: a String's
// bytes and its NUL, a Real's 8 bytes or an Integer's 2, least significant first. `value`
// points at storage of the form the code-range rule gives for `code`.
void emit_binary_group(OutputFile& out, std::uint8_t code, const void* value);

// A group as a reader delivers it, in the encoding of `Form`: the code (one byte, the escaped
// byte 255 and 16 bits, or 16 bits) as a Code item, the value by `record.kind` as a Value item.
// A String's text must have its NUL at `record.size`. A Chunk of more than CHUNK_GROUP_MAX
// bytes becomes successive groups of the same code, each with its length byte.
// Instances for the three forms.
template <ReleaseForm Form>
void emit_binary_record_in(OutputFile& out, const GroupRecord& record);

// The code of a String group as a Code item, then the start of its Value item, whose bytes and
// NUL the caller appends: a String given piece by piece. Instances for the three forms.
template <ReleaseForm Form>
void begin_binary_string(OutputFile& out, std::uint16_t code);

// The 22 bytes of the sentinel, as a Header item.
void emit_binary_sentinel(OutputFile& out);
