#pragma once
// The ASCII group reader: one code line and one value line per group.

#include <cstddef>
#include <cstdint>

#include "convert/group_encoding.h"
#include "convert/input_file.h"
#include "convert/text_input.h"

inline constexpr const char* ASCII_READ_FAILURE = "Unable to read ascii dxf.";

// The reader's state for one drawing. A group's value lives here (or, for a String, in the
// input's buffer) until the next read.
struct AsciiReader {
  InputFile file;
  TextInput input{file};
  std::int64_t line_counter = 1;  // the number of the next line read, counting from 1
  double real_value = 0.0;
  std::int16_t integer_value = 0;
  std::size_t string_size = 0;  // the length of the last String value, which saves a strlen
};

// Trims a line in place: blanks and tabs before the text, blanks after it. Gives the text's
// first character and ends the text with a NUL. Inline, as it runs on every line.
inline char* trim_ascii_line(char* text, std::size_t size, std::size_t& trimmed_size) {
  char* first = text;
  char* last = text + size;
  while (first != last && (*first == ' ' || *first == '\t')) ++first;
  while (last != first && last[-1] == ' ') --last;
  *last = '\0';
  trimmed_size = static_cast<std::size_t>(last - first);
  return first;
}

// Reads one group into `record`. A line that cannot be read ends the process with code 9 (the
// code line) or 10 to 13 (the value line, by the code's range), at that line's number.
void read_ascii_group(GroupRecord& record, AsciiReader& reader);
