#pragma once
// Writes groups in the ASCII encoding as the system writes it: the code as an unsigned
// decimal, then the value line, every line ended by CR LF.

#include <cstddef>

#include "convert/group_encoding.h"
#include "convert/output_file.h"

// The code line as a Code item, the value line as a Value item. A line feed inside a String
// reaches the file as CR LF, as every line feed of a text file does. `string_size` is the
// length of a String value, which the reader knows; other kinds ignore it.
void emit_ascii_group(OutputFile& out, const GroupRecord& record, std::size_t string_size);
