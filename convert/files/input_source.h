#pragma once
// Where an input's bytes come from: a descriptor read in order, bytes that lie in the caller's
// memory, taken in order straight from there, or a function of the caller's that hands them over
// in order as a pipe would (the WebAssembly module pulling chunks from JavaScript). All are read
// the same way, so the conversions, their positions and their reports do not depend on which one
// it is.

#include <cstddef>
#include <cstdint>

// Up to `room` bytes of the caller's input into `into`: how many, 0 at the end of the input, -1
// with errno set when the input failed.
using PullFunction = std::ptrdiff_t (*)(void* context, char* into, std::size_t room);

struct InputSource {
  int fd = -1;
  const char* bytes = nullptr;  // not null: the input is [bytes, bytes + size)
  std::size_t size = 0;
  std::size_t taken = 0;        // of those bytes, read so far
  // Told of the bytes taken after each read from memory, on the thread that reads.
  void (*progress)(void* context, std::size_t taken, std::size_t size) = nullptr;
  void* progress_context = nullptr;
  PullFunction pull = nullptr;  // not null: the input is what it hands over
  void* pull_context = nullptr;

  bool in_memory() const { return bytes != nullptr; }
};

// Up to `room` bytes of `source` into `into`: how many, 0 at the end of the input, -1 with errno
// set when a read failed.
std::ptrdiff_t read_source(InputSource& source, char* into, std::size_t room);

// The input's whole length when all of it is there to be read (a regular file, memory); -1 for a
// pipe, a FIFO, a device or no input.
std::int64_t source_length(const InputSource& source);

// Moves where the next read of `source` begins by `delta` bytes (back, when negative); false with
// errno set when it cannot be moved there (a pipe; a place outside the bytes in memory).
bool move_source(InputSource& source, std::int64_t delta);
