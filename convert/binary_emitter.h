#pragma once
// Writes groups in the binary encoding. Shared by the ASCII-to-binary conversion and the
// drawing writer; each passes its own output, whose failure report carries its own codes.

#include <cstddef>
#include <cstdint>

#include "convert/output_file.h"

// The code byte as a Code item, then the value as a Value item: a String's bytes and its NUL,
// a Real's 8 bytes or an Integer's 2, least significant first. `value` points at storage of
// the form the code-range rule gives for `code`.
void emit_binary_group(OutputFile& out, std::uint8_t code, const void* value);

// The same for a String group whose value's length is known: its `size` bytes and a NUL.
void emit_binary_string_group(OutputFile& out, std::uint8_t code, const char* text, std::size_t size);

// The 22 bytes of the sentinel, as a Header item.
void emit_binary_sentinel(OutputFile& out);
