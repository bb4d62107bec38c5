#pragma once
// The sixteen decimal digits of a number below 10^16, leading zeros kept, as the bytes of one
// 128-bit integer (first digit in its lowest byte, as memory holds it), made in registers: by
// SSE2 where the target has it (every x86-64), by WebAssembly's 128-bit vectors where the
// module is built with them, by 64-bit lanes elsewhere. The choice is made here alone; every way
// gives the same bytes, and the 64-bit lanes stay built everywhere as the others' reference.

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#elif defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

namespace digit_lanes_detail {

#if defined(__SSE2__)
// The eight digits of the number (below 10^8) in the low 32 bits of `abcdefgh`, one in each
// 16-bit lane, first digit first: halves of four digits by a multiply and shift, then each half
// divided by 1000, 100, 10 and 1 at once with two 16-bit high multiplies, and the tens taken
// off the neighbouring lane.
inline __m128i eight_digit_lanes(__m128i abcdefgh) {
  const __m128i abcd =
      _mm_srli_epi64(_mm_mul_epu32(abcdefgh, _mm_set1_epi32(static_cast<int>(0xD1B7'1759))), 45);
  const __m128i efgh = _mm_sub_epi32(abcdefgh, _mm_mul_epu32(abcd, _mm_set1_epi32(10'000)));
  const __m128i quadrupled = _mm_slli_epi64(_mm_unpacklo_epi16(abcd, efgh), 2);
  const __m128i pairs = _mm_unpacklo_epi16(quadrupled, quadrupled);
  const __m128i spread = _mm_unpacklo_epi32(pairs, pairs);
  const __m128i scaled =
      _mm_mulhi_epu16(spread, _mm_setr_epi16(8389, 5243, 13108, -32768, 8389, 5243, 13108, -32768));
  const __m128i prefixes = _mm_mulhi_epu16(
      scaled, _mm_setr_epi16(1 << 7, 1 << 11, 1 << 13, -32768, 1 << 7, 1 << 11, 1 << 13, -32768));
  const __m128i tens = _mm_slli_epi64(_mm_mullo_epi16(prefixes, _mm_set1_epi16(10)), 16);
  return _mm_sub_epi16(prefixes, tens);
}
#endif

// The eight digits of `n` (below 10^8, leading zeros kept) as the bytes of a word, first digit
// first in memory: the number is split into halves of four digits, quarters of two and single
// digits, each step on all the parts at once in the lanes of one 64-bit integer.
inline std::uint64_t eight_digits(std::uint32_t n) {
  const std::uint64_t halves = std::uint64_t{n / 10'000} | std::uint64_t{n % 10'000} << 32;
  const std::uint64_t hundreds = ((halves * 10486) >> 20) & 0x0000'007F'0000'007F;
  const std::uint64_t quarters = hundreds | (halves - hundreds * 100) << 16;
  const std::uint64_t tens = ((quarters * 103) >> 10) & 0x000F'000F'000F'000F;
  const std::uint64_t digits = tens | (quarters - tens * 10) << 8;
  return digits + 0x3030'3030'3030'3030;
}

#if defined(__wasm_simd128__)
// The sixteen digits of the four numbers below 10^4 in `quarters` (most significant first), one
// byte each: every quarter split into hundreds and the rest by a multiply and shift in its 32-bit
// lane, the two halves side by side in 16-bit lanes, each split into tens and units the same way,
// the units moved up a byte beside their tens.
inline v128_t sixteen_digit_lanes(v128_t quarters) {
  const v128_t hundreds = wasm_u32x4_shr(wasm_i32x4_mul(quarters, wasm_i32x4_splat(5243)), 19);
  const v128_t pairs = wasm_v128_or(hundreds, wasm_i32x4_shl(wasm_i32x4_sub(quarters, wasm_i32x4_mul(hundreds, wasm_i32x4_splat(100))), 16));
  const v128_t tens = wasm_u16x8_shr(wasm_i16x8_mul(pairs, wasm_i16x8_splat(103)), 10);
  const v128_t units = wasm_i16x8_sub(pairs, wasm_i16x8_mul(tens, wasm_i16x8_splat(10)));
  return wasm_i8x16_add(wasm_v128_or(tens, wasm_i16x8_shl(units, 8)), wasm_i8x16_splat('0'));
}
#endif

}  // namespace digit_lanes_detail

__extension__ using SixteenDigitText = unsigned __int128;

inline SixteenDigitText plain_sixteen_digit_text(std::uint64_t n) {
  using namespace digit_lanes_detail;
  constexpr std::uint64_t EIGHT = 100'000'000;
  const std::uint64_t first = eight_digits(static_cast<std::uint32_t>(n / EIGHT));
  const std::uint64_t second = eight_digits(static_cast<std::uint32_t>(n % EIGHT));
  return static_cast<SixteenDigitText>(second) << 64 | first;
}

inline SixteenDigitText sixteen_digit_text(std::uint64_t n) {
  using namespace digit_lanes_detail;
  constexpr std::uint64_t EIGHT = 100'000'000;
#if defined(__SSE2__)
  const __m128i first = eight_digit_lanes(_mm_cvtsi32_si128(static_cast<int>(n / EIGHT)));
  const __m128i second = eight_digit_lanes(_mm_cvtsi32_si128(static_cast<int>(n % EIGHT)));
  const __m128i digits = _mm_add_epi8(_mm_packus_epi16(first, second), _mm_set1_epi8('0'));
  const auto low = static_cast<std::uint64_t>(_mm_cvtsi128_si64(digits));
  const auto high = static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(digits, digits)));
  return static_cast<SixteenDigitText>(high) << 64 | low;
#elif defined(__wasm_simd128__)
  const auto first = static_cast<std::uint32_t>(n / EIGHT);
  const auto second = static_cast<std::uint32_t>(n % EIGHT);
  const v128_t digits = sixteen_digit_lanes(wasm_u32x4_make(first / 10'000, first % 10'000, second / 10'000, second % 10'000));
  return static_cast<SixteenDigitText>(wasm_u64x2_extract_lane(digits, 1)) << 64 | wasm_u64x2_extract_lane(digits, 0);
#else
  return plain_sixteen_digit_text(n);
#endif
}
