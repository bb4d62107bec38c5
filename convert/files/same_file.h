#pragma once
// Whether a conversion would write onto a file it reads, or a program's messages would land in
// its drawing: the one test behind every refusal of one file on both sides (the programs, the
// library's conversions, the batch), so that the refusal reads the same wherever it is made.

#include <cstdint>
#include <string_view>

#include "reports/fatal_report.h"

// The refusal's message. The programs print the message alone, as their own line; the library
// and the batch give it as a plain report with its code (SAME_FILE_REFUSED), so that a caller
// can tell it from a conversion's failures (whose codes end at 30).
inline constexpr std::string_view SAME_FILE_REFUSAL = "To Dangerous to attempt change into same filename!";

// The refusal as a report: plain, since nothing was opened and nothing failed.
Report same_file_report();

// True when the names are the same text, or both name one existing file (same device and
// inode: a hard link, a symlink, a path spelled another way, /dev/stdout and the file standard
// output is). A name that does not exist yet is never the same file as another.
bool names_same_file(const char* first, const char* second);

// True when the open descriptor `fd` is the file `name` names.
bool descriptor_is_named_file(int fd, const char* name);

// True when both descriptors are open on one regular file, which a conversion would read and
// overwrite at once. A pipe, a socket or a terminal open both ways is not refused: reading and
// writing it are two streams.
bool descriptors_share_regular_file(int first, int second);
