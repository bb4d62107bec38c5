// The line stops by AVX2: 32 bytes a compare. Built with AVX2 enabled, and run only where
// the processor has it.
#include <immintrin.h>

#include "convert/files/line_stop_pass.h"

namespace {

std::uint64_t avx2_mask(__m256i v) {
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(v));
}

ChunkBytes avx2_chunk(const char* p) {
  const __m256i below = _mm256_set1_epi8(0x1f);
  const __m256i tab = _mm256_set1_epi8('\t');
  const __m256i lf = _mm256_set1_epi8('\n');
  const __m256i cr = _mm256_set1_epi8('\r');
  ChunkBytes bytes{0, 0, 0};
  for (unsigned i = 0; i < 2; ++i) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * i));
    const __m256i control =
        _mm256_andnot_si256(_mm256_cmpeq_epi8(v, tab), _mm256_cmpeq_epi8(_mm256_min_epu8(v, below), v));
    bytes.controls |= avx2_mask(control) << (32 * i);
    bytes.line_feeds |= avx2_mask(_mm256_cmpeq_epi8(v, lf)) << (32 * i);
    bytes.returns |= avx2_mask(_mm256_cmpeq_epi8(v, cr)) << (32 * i);
  }
  return bytes;
}
}  // namespace

void avx2_line_stops(const char* data, std::size_t size, std::uint64_t* marks) {
  find_stops_with<avx2_chunk>(data, size, marks);
}
