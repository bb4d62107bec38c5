#pragma once
// Whether a file's first bytes are those of a drawing, for a walk that takes files by their
// content rather than by their name.

#include <string>
#include <string_view>

// The binary sentinel; or, in ASCII (after a byte order mark, lines ending in LF or CR LF,
// spaces around them), a first group of code 0 whose value is a name in capitals (SECTION, or
// an entity of a drawing without sections) or a 999 comment.
bool begins_as_drawing(std::string_view first_bytes);

// begins_as_drawing on the first bytes of the file at `path`; true as well when it cannot be
// opened, so that its conversion names the failure.
bool file_begins_as_drawing(const std::string& path);
