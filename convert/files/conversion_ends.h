#pragma once
// The two ends of a conversion as its caller gives them: an input the caller has opened (or
// failed to open), and an output the conversion opens itself, after it has looked at its input.

#include <string>
#include <string_view>

#include "convert/files/input_file.h"
#include "convert/files/output_file.h"

struct InputEnd {
  InputFile& file;        // the conversion takes over its file, buffer and bytes read so far
  bool opened;            // false: it could not be opened, the condition on the file's record
  std::string_view name;  // as a report of that failure shows it
};

// One of: a file by name, created or emptied; a descriptor that stays the caller's; bytes
// collected in memory.
struct OutputEnd {
  const char* name = nullptr;
  int fd = -1;
  std::string* bytes = nullptr;
};

// Opens `out` on `end`; false (the condition recorded) when a file by name cannot be opened.
bool open_output_end(OutputFile& out, const OutputEnd& end);

// The name a report of a failure to open `end` shows.
std::string_view output_end_name(const OutputEnd& end);
