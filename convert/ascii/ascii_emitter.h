#pragma once
// Writes groups in the ASCII encoding as the system writes it: the code as an unsigned
// decimal, then the value line, every line ended by CR LF.

#include <cstddef>

#include "convert/release_forms/group_encoding.h"
#include "convert/files/output_file.h"

// The code line as a Code item, the value line as a Value item. A String of the 2-byte form is
// written by the caret rule (caret_rule.h), so that its control characters cannot break the
// lines; in release 10 and the 1-byte form a line feed inside a String reaches the file as
// CR LF, as every line feed of a text file does. Reals of the later forms are written as the
// shortest text that reads back the same, release 10's by the six-decimal rule; a Chunk as
// uppercase hexadecimal digits.
// Defined in ascii_group_writing.h.
template <ReleaseForm Form>
void emit_ascii_group_in(OutputFile& out, const GroupRecord& record);
