#pragma once
// The loop of the binary-to-ASCII conversion until the drawing ends: the groups that lie whole
// in the input's window by the loop over them (window_groups.h), the one it stops at read and
// written a group at a time. The sequential conversion and the parallel conversion's workers run
// it alike.

#include "convert/binary/binary_reader.h"
#include "convert/release_forms/group_encoding.h"
#include "convert/files/output_file.h"

// How the ASCII output's failed writes are reported: code 16 for a code line, 17 for a value line.
inline constexpr WriteFailureReport ASCII_WRITE_FAILURE = {"Unable to flush buffer", ASCII_CODE_LINE_NOT_WRITTEN, ASCII_VALUE_LINE_NOT_WRITTEN, "", 0};

// Converts groups of a drawing of `Form` until the input (or the part of it in the reader's
// window) is used up; true when the group that ends the drawing (code 0 to 9, "EOF") was
// written. Instances for the three forms.
template <ReleaseForm Form>
bool convert_binary_groups(BinaryReader& reader, OutputFile& out);
