// The line stops in WebAssembly built with its 128-bit vectors (every engine that runs the
// module runs them: a module holding them does not load elsewhere, so there is nothing to
// choose at run time); the line feeds counted by the same vectors.
#include <wasm_simd128.h>

#include <bit>

#include "convert/ascii/line_stop_pass.h"
#include "convert/ascii/line_stops.h"

namespace {

std::uint64_t mask_of(v128_t lanes) { return wasm_i8x16_bitmask(lanes); }

// The three kinds of byte of 64 bytes at p, for the last chunk of a block, whose stops wait for
// the byte after it.
ChunkBytes simd128_chunk(const char* p) {
  ChunkBytes bytes{0, 0, 0};
  for (unsigned i = 0; i < 4; ++i) {
    const v128_t v = wasm_v128_load(p + 16 * i);
    const v128_t control = wasm_v128_andnot(wasm_u8x16_le(v, wasm_u8x16_splat(0x1f)), wasm_i8x16_eq(v, wasm_i8x16_splat('\t')));
    bytes.controls |= mask_of(control) << (16 * i);
    bytes.line_feeds |= mask_of(wasm_i8x16_eq(v, wasm_i8x16_splat('\n'))) << (16 * i);
    bytes.returns |= mask_of(wasm_i8x16_eq(v, wasm_i8x16_splat('\r'))) << (16 * i);
  }
  return bytes;
}

// The stops of 16 bytes at p, of which p[16] is readable too: a carriage return is settled by
// the byte after it, read in the same load shifted by one, so no chunk waits for the next.
std::uint64_t simd128_stops(const char* p) {
  const v128_t v = wasm_v128_load(p);
  const v128_t next = wasm_v128_load(p + 1);
  const v128_t control = wasm_u8x16_le(v, wasm_u8x16_splat(0x1f));
  const v128_t regular = wasm_v128_or(
      wasm_i8x16_eq(v, wasm_i8x16_splat('\t')),
      wasm_v128_and(wasm_i8x16_eq(v, wasm_i8x16_splat('\r')), wasm_i8x16_eq(next, wasm_i8x16_splat('\n'))));
  return mask_of(wasm_v128_andnot(control, regular));
}

void simd128_line_stops(const char* data, std::size_t size, std::uint64_t* marks) {
  // Chunks with a byte after them in the block in one pass; the rest, the last chunk among
  // them, by the pass that settles a chunk with the next one's.
  std::size_t w = 0;
  for (; LINE_STOP_CHUNK * (w + 1) < size; ++w) {
    const char* p = data + LINE_STOP_CHUNK * w;
    marks[w] = simd128_stops(p) | simd128_stops(p + 16) << 16 | simd128_stops(p + 32) << 32 | simd128_stops(p + 48) << 48;
  }
  const std::size_t done = LINE_STOP_CHUNK * w;
  find_stops_with<simd128_chunk>(data + done, size - done, marks + w);
}

}  // namespace

// Sixteen bytes a compare, four compares a count of the matches' mask bits.
std::uint64_t count_line_feeds(const char* data, std::size_t size) {
  std::uint64_t count = 0;
  std::size_t i = 0;
  const v128_t line_feed = wasm_i8x16_splat('\n');
  for (; i + 64 <= size; i += 64) {
    const std::uint64_t matches = mask_of(wasm_i8x16_eq(wasm_v128_load(data + i), line_feed)) |
                                  mask_of(wasm_i8x16_eq(wasm_v128_load(data + i + 16), line_feed)) << 16 |
                                  mask_of(wasm_i8x16_eq(wasm_v128_load(data + i + 32), line_feed)) << 32 |
                                  mask_of(wasm_i8x16_eq(wasm_v128_load(data + i + 48), line_feed)) << 48;
    count += static_cast<std::uint64_t>(std::popcount(matches));
  }
  for (; i < size; ++i) count += data[i] == '\n';
  return count;
}

void find_line_stops(const char* data, std::size_t size, std::uint64_t* marks) { simd128_line_stops(data, size, marks); }

std::vector<NamedLineStopKernel> line_stop_kernels() {
  return {{"plain", plain_line_stops}, {"simd128", simd128_line_stops}};
}
