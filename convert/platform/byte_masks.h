#pragma once
// Masks of 16 bytes at once, for the quick paths of the readers and the number rules: by SSE2
// where the target has it (every x86-64), a word or a byte at a time elsewhere. The choice is
// made here alone; every way gives the same answer. Each reads the 16 bytes at `p`, which the
// caller's buffer must hold (an input window's padding does).

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The place of the first NUL among the 16 bytes at `p`; 16 when none is.
[[gnu::always_inline]] inline unsigned first_nul_of_16(const char* p) {
#if defined(__SSE2__)
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const auto nuls = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_setzero_si128())));
  return static_cast<unsigned>(std::countr_zero(nuls | 0x1'0000u));
#else
  const void* nul = std::memchr(p, '\0', 16);
  return nul != nullptr ? static_cast<unsigned>(static_cast<const char*>(nul) - p) : 16;
#endif
}

// Bit i of `digits` set when p[i] is a decimal digit, of `points` when it is a '.'.
[[gnu::always_inline]] inline void digit_and_point_masks_16(const char* p, std::uint32_t& digits,
                                                            std::uint32_t& points) {
#if defined(__SSE2__)
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i values = _mm_sub_epi8(bytes, _mm_set1_epi8('0'));
  const __m128i nine = _mm_set1_epi8(9);
  digits = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(values, nine), nine)));
  points = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('.'))));
#else
  digits = 0;
  points = 0;
  for (unsigned i = 0; i < 16; ++i) {
    const auto byte = static_cast<unsigned char>(p[i]);
    digits |= static_cast<std::uint32_t>(static_cast<unsigned char>(byte - '0') <= 9) << i;
    points |= static_cast<std::uint32_t>(byte == '.') << i;
  }
#endif
}
