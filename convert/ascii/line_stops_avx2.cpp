// The line stops by AVX2: 32 bytes a compare. Built with AVX2 enabled, and run only where
// the processor has it.
#include <immintrin.h>

#include "convert/ascii/line_stop_pass.h"

namespace {

ChunkBytes avx2_chunk(const char* p) {
  const __m256i below = _mm256_set1_epi8(0x1f);
  const __m256i tab = _mm256_set1_epi8('\t');
  ChunkBytes bytes{0, 0, 0};
  for (unsigned i = 0; i < 2; ++i) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * i));
    const __m256i control =
        _mm256_andnot_si256(_mm256_cmpeq_epi8(v, tab), _mm256_cmpeq_epi8(_mm256_min_epu8(v, below), v));
    const auto mask = [](__m256i m) { return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(m))); };
    bytes.controls |= mask(control) << (32 * i);
    bytes.line_feeds |= mask(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('\n'))) << (32 * i);
    bytes.returns |= mask(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('\r'))) << (32 * i);
  }
  return bytes;
}

// The stops of 32 bytes at p, of which p[32] is readable too.
std::uint64_t avx2_stops(const char* p) {
  const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 1));
  // Unsigned v <= 0x1f exactly when min(v, 0x1f) is v.
  const __m256i control = _mm256_cmpeq_epi8(_mm256_min_epu8(v, _mm256_set1_epi8(0x1f)), v);
  const __m256i regular = _mm256_or_si256(
      _mm256_cmpeq_epi8(v, _mm256_set1_epi8('\t')),
      _mm256_and_si256(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('\r')), _mm256_cmpeq_epi8(next, _mm256_set1_epi8('\n'))));
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_andnot_si256(regular, control)));
}

}  // namespace

void avx2_line_stops(const char* data, std::size_t size, std::uint64_t* marks) {
  // Chunks with a byte after them in the block in one pass, the next byte read with each; the
  // rest, the last chunk among them, by the pass that settles a chunk with the next one's.
  std::size_t w = 0;
  for (; LINE_STOP_CHUNK * (w + 1) < size; ++w) {
    const char* p = data + LINE_STOP_CHUNK * w;
    marks[w] = avx2_stops(p) | avx2_stops(p + 32) << 32;
  }
  const std::size_t done = LINE_STOP_CHUNK * w;
  find_stops_with<avx2_chunk>(data + done, size - done, marks + w);
}
