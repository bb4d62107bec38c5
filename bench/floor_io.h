#pragma once
// What both floor programs share: the whole input read into memory at once, and the output
// gathered in one buffer of 1 MiB that goes to the file whenever it is nearly full. Errors are
// not reported beyond the exit status: a floor measures the least work, it is not a converter.

#include <cstddef>
#include <string_view>
#include <vector>

// The whole file at `path`; false when it cannot be opened or read.
bool read_whole_file(const char* path, std::vector<char>& bytes);

struct FloorOutput {
  int descriptor = -1;
  std::vector<char> buffer;  // capacity 1 MiB; written out when less than a group's room is left
  bool failed = false;
};

bool open_floor_output(const char* path, FloorOutput& output);
// Writes out the buffer when fewer than `room` bytes are left in it.
void make_room(FloorOutput& output, std::size_t room);
void append(FloorOutput& output, std::string_view bytes);
// Writes what is left and closes the file; false when any write failed.
bool finish_floor_output(FloorOutput& output);
