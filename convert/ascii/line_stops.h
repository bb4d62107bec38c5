#pragma once
// The first pass over a block of an ASCII drawing: every byte where the quick reading of a line
// stops, found 64 bytes at a time with vector instructions, so that the lines of many groups
// are found at once and the second pass takes each line from its marks without a loop over its
// bytes.
//
// A stop is a line feed, or a byte that a line's quick reading cannot take in place: any byte
// below 0x20 but a tab (NUL, SUB, a carriage return not right before a line feed, ...). A
// carriage return right before a line feed is no stop: the line ends at the line feed and the
// carriage return goes with it. A carriage return at the block's last byte is a stop, as the
// byte after it is not known.

#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr std::size_t LINE_STOP_CHUNK = 64;

// The words of marks for a block of `size` bytes.
constexpr std::size_t line_stop_words(std::size_t size) { return (size + LINE_STOP_CHUNK - 1) / LINE_STOP_CHUNK; }

// Sets bit i of marks[w] when data[64 w + i] is a stop; bits past `size` are clear. Reads only
// [data, data + size); writes line_stop_words(size) words.
using LineStopKernel = void (*)(const char* data, std::size_t size, std::uint64_t* marks);

// By the fastest kernel this processor runs (AVX2 where it has it, SSE2 on every x86-64, a
// plain loop elsewhere), chosen once; every kernel gives the same marks.
void find_line_stops(const char* data, std::size_t size, std::uint64_t* marks);

struct NamedLineStopKernel {
  const char* name;
  LineStopKernel kernel;
};

// The kernels this processor can run, the plain loop (the reference) first.
std::vector<NamedLineStopKernel> line_stop_kernels();

// The line feeds in [data, data + size), where the parallel conversion's splitter spends its
// time: by SSE2 on every x86-64, eight bytes a word elsewhere.
std::uint64_t count_line_feeds(const char* data, std::size_t size);
