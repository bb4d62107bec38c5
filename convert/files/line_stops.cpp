/*
 * Turns each 64-byte chunk of a block into three bit words (control bytes, line feeds, carriage
 * returns) and hands that step to find_stops_with, which is given the marks to fill. The plain and
 * SSE2 kernels differ only in how they fill the words, with bit i standing for byte i. One kernel
 * is chosen during static initialisation by asking the processor, and find_line_stops calls it
 * through a pointer.
 */
#include "convert/files/line_stops.h"

#include <cstring>

#include "convert/files/line_stop_pass.h"

#if defined(__x86_64__)
#include <immintrin.h>
#define DXF_LINE_STOPS_X86 1
#endif

namespace {

ChunkBytes plain_chunk(const char* p) {
  ChunkBytes bytes{0, 0, 0};
  for (unsigned i = 0; i < LINE_STOP_CHUNK; ++i) {
    // Where char is signed, bytes from 0x80 up would be negative without this cast and count as
    // controls.
    const auto b = static_cast<unsigned char>(p[i]);
    const std::uint64_t bit = std::uint64_t{1} << i;
    // Line feeds and carriage returns count as controls too: "\r\n" at bytes 3 and 4 gives
    // controls 0x18, returns 0x8 and line_feeds 0x10.
    if (b < 0x20 && b != '\t') bytes.controls |= bit;
    if (b == '\n') bytes.line_feeds |= bit;
    if (b == '\r') bytes.returns |= bit;
  }
  return bytes;
}

#ifdef DXF_LINE_STOPS_X86
std::uint64_t sse2_mask(__m128i v, __m128i c) {
  return static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, c)));
}

ChunkBytes sse2_chunk(const char* p) {
  const __m128i below = _mm_set1_epi8(0x1f);
  const __m128i tab = _mm_set1_epi8('\t');
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  ChunkBytes bytes{0, 0, 0};
  for (unsigned i = 0; i < 4; ++i) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
    // Unsigned v <= 0x1f exactly when min(v, 0x1f) is v.
    const __m128i control = _mm_andnot_si128(_mm_cmpeq_epi8(v, tab), _mm_cmpeq_epi8(_mm_min_epu8(v, below), v));
    // Widened to 64 bits before the shift, which goes up to 48. A control at byte 37 is bit 5 of
    // part 2, moved up by 32.
    bytes.controls |= static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(control))) << (16 * i);
    bytes.line_feeds |= sse2_mask(v, lf) << (16 * i);
    bytes.returns |= sse2_mask(v, cr) << (16 * i);
  }
  return bytes;
}

#endif

void plain_kernel(const char* data, std::size_t size, std::uint64_t* marks) {
  find_stops_with<plain_chunk>(data, size, marks);
}

#ifdef DXF_LINE_STOPS_X86
void sse2_kernel(const char* data, std::size_t size, std::uint64_t* marks) {
  find_stops_with<sse2_chunk>(data, size, marks);
}

bool has_avx2() {
  // Needed because this also runs during static initialisation, when the processor data may not be
  // set up yet.
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}
#endif

LineStopKernel fastest_kernel() {
#ifdef DXF_LINE_STOPS_X86
  return has_avx2() ? avx2_line_stops : sse2_kernel;
#else
  return plain_kernel;
#endif
}

const LineStopKernel FASTEST_KERNEL = fastest_kernel();

}  // namespace

void find_line_stops(const char* data, std::size_t size, std::uint64_t* marks) { FASTEST_KERNEL(data, size, marks); }

std::vector<NamedLineStopKernel> line_stop_kernels() {
  std::vector<NamedLineStopKernel> kernels = {{"plain", plain_kernel}};
#ifdef DXF_LINE_STOPS_X86
  kernels.push_back({"sse2", sse2_kernel});
  if (has_avx2()) kernels.push_back({"avx2", avx2_line_stops});
#endif
  return kernels;
}
