#pragma once
// The output end of a conversion as its caller gives it, which the conversion opens itself,
// after it has looked at its input (the input is the conversion record's).

#include <string>
#include <string_view>

#include "convert/files/input_file.h"
#include "convert/files/output_file.h"

// One of: a file by name, created or emptied; a descriptor that stays the caller's; bytes
// collected in memory; a function of the caller's that takes them in order.
struct OutputEnd {
  const char* name = nullptr;
  int fd = -1;
  std::string* bytes = nullptr;
  PushFunction push = nullptr;
  void* push_context = nullptr;
};

// Opens `out` on `end`; false (the condition recorded) when a file by name cannot be opened.
bool open_output_end(OutputFile& out, const OutputEnd& end);

// The name a report of a failure to open `end` shows.
std::string_view output_end_name(const OutputEnd& end);
