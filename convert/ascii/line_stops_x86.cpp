// The line stops on x86-64: SSE2, which every such processor has, or AVX2 where this one has
// it, chosen once; the line feeds counted by SSE2.
#include <emmintrin.h>

#include "convert/ascii/line_stop_pass.h"
#include "convert/ascii/line_stops.h"

// In a file of its own, built for AVX2.
void avx2_line_stops(const char* data, std::size_t size, std::uint64_t* marks);

namespace {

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
    bytes.controls |= static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(control))) << (16 * i);
    bytes.line_feeds |= sse2_mask(v, lf) << (16 * i);
    bytes.returns |= sse2_mask(v, cr) << (16 * i);
  }
  return bytes;
}

void sse2_line_stops(const char* data, std::size_t size, std::uint64_t* marks) {
  find_stops_with<sse2_chunk>(data, size, marks);
}

bool has_avx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}

const LineStopKernel FASTEST_KERNEL = has_avx2() ? avx2_line_stops : sse2_line_stops;

}  // namespace

// Sixteen bytes a compare: a byte's match adds 1 to its lane of a running sum, for at most 255
// steps so no lane overflows, then the lanes are added up.
std::uint64_t count_line_feeds(const char* data, std::size_t size) {
  std::uint64_t count = 0;
  std::size_t i = 0;
  const __m128i line_feed = _mm_set1_epi8('\n');
  const __m128i zero = _mm_setzero_si128();
  while (i + 16 <= size) {
    __m128i sums = zero;
    for (int steps = 0; steps < 255 && i + 16 <= size; ++steps, i += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
      sums = _mm_sub_epi8(sums, _mm_cmpeq_epi8(bytes, line_feed));  // a match is -1
    }
    const __m128i halves = _mm_sad_epu8(sums, zero);  // two sums of eight lanes each
    count += static_cast<std::uint64_t>(_mm_cvtsi128_si32(halves)) +
             static_cast<std::uint64_t>(_mm_extract_epi16(halves, 4));
  }
  for (; i < size; ++i) count += data[i] == '\n';
  return count;
}

void find_line_stops(const char* data, std::size_t size, std::uint64_t* marks) { FASTEST_KERNEL(data, size, marks); }

std::vector<NamedLineStopKernel> line_stop_kernels() {
  std::vector<NamedLineStopKernel> kernels = {{"plain", plain_line_stops}, {"sse2", sse2_line_stops}};
  if (has_avx2()) kernels.push_back({"avx2", avx2_line_stops});
  return kernels;
}
