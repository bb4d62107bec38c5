#pragma once
// The pass of the line stops over a block with one chunk kernel, and the plain kernel, for the
// files of the kernels (each built for its own instruction set, so everything here has internal
// linkage: no file's instance stands in for another's).

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "convert/ascii/line_stops.h"

namespace {

// One chunk's bytes below 0x20 but tabs, its line feeds and its carriage returns.
struct ChunkBytes {
  std::uint64_t controls;
  std::uint64_t line_feeds;
  std::uint64_t returns;
};

// A chunk's stops, once the next chunk's first byte is known to be a line feed or not: a
// carriage return is no stop when a line feed follows it.
inline std::uint64_t chunk_stops(const ChunkBytes& bytes, std::uint64_t next_is_line_feed) {
  return bytes.controls & ~(bytes.returns & (bytes.line_feeds >> 1 | next_is_line_feed << 63));
}

// Chunk w of the block; the last, partial chunk is read from a copy filled with a byte that is
// no stop, so that no kernel reads past the block.
template <ChunkBytes (*Chunk)(const char*)>
inline ChunkBytes chunk_at(const char* data, std::size_t size, std::size_t w) {
  const std::size_t at = LINE_STOP_CHUNK * w;
  if (size - at >= LINE_STOP_CHUNK) return Chunk(data + at);
  char tail[LINE_STOP_CHUNK];
  std::memset(tail, 'x', sizeof tail);
  std::memcpy(tail, data + at, size - at);
  return Chunk(tail);
}

// The pass with one chunk kernel, each chunk's stops settled once the next chunk is read.
template <ChunkBytes (*Chunk)(const char*)>
inline void find_stops_with(const char* data, std::size_t size, std::uint64_t* marks) {
  const std::size_t words = line_stop_words(size);
  if (words == 0) return;
  ChunkBytes previous = chunk_at<Chunk>(data, size, 0);
  for (std::size_t w = 1; w < words; ++w) {
    const ChunkBytes current = chunk_at<Chunk>(data, size, w);
    marks[w - 1] = chunk_stops(previous, current.line_feeds & 1);
    previous = current;
  }
  marks[words - 1] = chunk_stops(previous, 0);
}

// The reference: byte by byte.
inline ChunkBytes plain_chunk(const char* p) {
  ChunkBytes bytes{0, 0, 0};
  for (unsigned i = 0; i < LINE_STOP_CHUNK; ++i) {
    const auto b = static_cast<unsigned char>(p[i]);
    const std::uint64_t bit = std::uint64_t{1} << i;
    if (b < 0x20 && b != '\t') bytes.controls |= bit;
    if (b == '\n') bytes.line_feeds |= bit;
    if (b == '\r') bytes.returns |= bit;
  }
  return bytes;
}

inline void plain_line_stops(const char* data, std::size_t size, std::uint64_t* marks) {
  find_stops_with<plain_chunk>(data, size, marks);
}

}  // namespace
