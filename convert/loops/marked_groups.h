#pragma once
// The loop of the ASCII-to-binary conversion over the groups whose lines the first pass found in
// place (convert/ascii/line_stops.h), as nearly every group of a drawing is: each group's code
// and value lines are taken from the marks and its binary form written straight into the
// output's buffer, the reader's and the output's places kept in registers from group to group
// and no group record made. Whatever it cannot take so (a line with another stop in it, a
// line that runs past the window, a Chunk) it leaves, unread, to the group reader; every report
// and byte is the group reader's.

#include "convert/ascii/ascii_reader.h"
#include "convert/files/output_file.h"
#include "convert/release_forms/group_encoding.h"

// Converts groups from where `reader` stands while their lines are found in place; true once it
// converted the group that ends the drawing (a String "EOF" of an end code). Instances for the
// three forms.
template <ReleaseForm Form>
bool convert_marked_groups(AsciiReader& reader, OutputFile& out);
