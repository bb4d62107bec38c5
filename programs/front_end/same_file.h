#pragma once
// Whether two command-line names would convert a file onto itself.

// True when the names are the same text, or both name one existing file (same device and
// inode: a link, or a path spelled another way). A name that does not exist yet is never the
// same file as another.
bool names_same_file(const char* first, const char* second);
