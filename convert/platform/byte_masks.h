#pragma once
// Masks of 16 bytes at once, for the quick paths of the readers and the number rules: by SSE2
// where the target has it (every x86-64), by WebAssembly's 128-bit vectors where the module is
// built with them, a word or a byte at a time elsewhere. The choice is made here alone; every
// way gives the same answer, and the plain way stays built everywhere as the others' reference.
// Each reads the 16 bytes at `p`, which the caller's buffer must hold (an input window's padding
// does).

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#elif defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

inline unsigned plain_first_nul_of_16(const char* p) {
  const void* nul = std::memchr(p, '\0', 16);
  return nul != nullptr ? static_cast<unsigned>(static_cast<const char*>(nul) - p) : 16;
}

inline void plain_digit_and_point_masks_16(const char* p, std::uint32_t& digits, std::uint32_t& points) {
  digits = 0;
  points = 0;
  for (unsigned i = 0; i < 16; ++i) {
    const auto byte = static_cast<unsigned char>(p[i]);
    digits |= static_cast<std::uint32_t>(static_cast<unsigned char>(byte - '0') <= 9) << i;
    points |= static_cast<std::uint32_t>(byte == '.') << i;
  }
}

// The place of the first NUL among the 16 bytes at `p`; 16 when none is.
[[gnu::always_inline]] inline unsigned first_nul_of_16(const char* p) {
#if defined(__SSE2__)
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const auto nuls = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_setzero_si128())));
  return static_cast<unsigned>(std::countr_zero(nuls | 0x1'0000u));
#elif defined(__wasm_simd128__)
  const std::uint32_t nuls = wasm_i8x16_bitmask(wasm_i8x16_eq(wasm_v128_load(p), wasm_i8x16_splat(0)));
  return static_cast<unsigned>(std::countr_zero(nuls | 0x1'0000u));
#else
  return plain_first_nul_of_16(p);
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
#elif defined(__wasm_simd128__)
  const v128_t bytes = wasm_v128_load(p);
  // A byte below '0' wraps round to above 9.
  digits = wasm_i8x16_bitmask(wasm_u8x16_le(wasm_i8x16_sub(bytes, wasm_i8x16_splat('0')), wasm_u8x16_splat(9)));
  points = wasm_i8x16_bitmask(wasm_i8x16_eq(bytes, wasm_i8x16_splat('.')));
#else
  plain_digit_and_point_masks_16(p, digits, points);
#endif
}
