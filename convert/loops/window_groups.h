#pragma once
// The loop of the binary-to-ASCII conversion over the groups that lie whole in the input's
// window, as nearly every group of a drawing does: each group's code and value are read where
// they lie and its two lines written straight into the output's buffer, room for a run of
// groups asked for once, the reader's and the output's places kept in registers from group to
// group and no group record made. Whatever it cannot take so (a group that runs past the
// window, a Chunk) it leaves, unread, to the group reader, which reads it, and reports any
// failure, as it reads every group; the items and bytes written are the group reader's.

#include "convert/binary/binary_reader.h"
#include "convert/files/output_file.h"
#include "convert/release_forms/group_encoding.h"

// Converts groups from where `reader` stands while they lie whole in its window; true once it
// converted the group that ends the drawing (a String "EOF" of an end code). Instances for the
// three forms.
template <ReleaseForm Form>
bool convert_window_groups(BinaryReader& reader, OutputFile& out);
