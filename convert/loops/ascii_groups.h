#pragma once
// The loop of the ASCII-to-binary conversion: one group read, one group written, until the
// drawing ends. The sequential conversion and the parallel conversion's workers run it alike.

#include "convert/ascii/ascii_reader.h"
#include "convert/release_forms/group_encoding.h"
#include "convert/files/output_file.h"

// How the binary output's failed writes are reported: code 29 for a code, 30 for a value.
inline constexpr WriteFailureReport BINARY_WRITE_FAILURE = {"Unable to write dxf.", BINARY_CODE_NOT_WRITTEN, BINARY_VALUE_NOT_WRITTEN, "", 0};

// Where a run of the loop stops, besides the group that ends the drawing.
enum class GroupsUntil : std::uint8_t {
  InputEnd,       // the end of the input (a missing line is reported)
  HeldLinesRead,  // the lines read ahead to recognise the release have all been converted
  WindowEnd,      // the part of the input in the reader's window is used up
};

// Converts groups of a drawing of `Form`; true when the group that ends the drawing (code 0 to
// 9, "EOF") was written. Instances for the three forms.
template <ReleaseForm Form>
bool convert_ascii_groups(AsciiReader& reader, OutputFile& out, GroupsUntil until);
