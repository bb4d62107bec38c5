#include "convert/numbers/shortest_decimal.h"

#include <bit>

#include "convert/numbers/powers_of_ten_128.h"
#include "convert/platform/bit_cast.h"

// The search for the doubles that the quick one of the header leaves (powers of two,
// subnormals and the doubles of the least exponents) brackets the double between its
// interval's ends, all three scaled by 10^-k to numbers near 10^16 or 10^17 (k chosen from the
// double's binary exponent), with one 128-bit power of ten: each product is rounded to odd,
// which keeps just enough to tell below, at and above an integer apart. Then the numbers of one
// digit fewer (multiples of 10 in the scaled unit) and of the full count are tried: a candidate
// is taken when exactly one of the two neighbours lies in the interval; when both do, the
// double itself is rounded to nearest.

namespace {

__extension__ typedef unsigned __int128 Uint128;

constexpr int SIGNIFICAND_BITS = 52;
constexpr int EXPONENT_BIAS = 1075;  // value = significand * 2^(biased exponent - 1075)
constexpr std::uint64_t HIDDEN_BIT = std::uint64_t{1} << SIGNIFICAND_BITS;

// floor(log10(2^e)), floor(log10(3/4 * 2^e)) and floor(log2(10^e)) for the exponents a double
// can have.
constexpr int floor_log10_pow2(int e) { return (e * 1262611) >> 22; }
constexpr int floor_log10_three_quarters_pow2(int e) { return (e * 1262611 - 524031) >> 22; }
constexpr int floor_log2_pow10(int e) { return (e * 1741647) >> 19; }

// (g * cp) / 2^128 with g the 128-bit power, its last bit set when the division was not exact.
inline std::uint64_t round_to_odd(const std::uint64_t* g, std::uint64_t cp) {
  const Uint128 x = Uint128{g[1]} * cp;
  const Uint128 y = Uint128{g[0]} * cp;
  const auto x_high = static_cast<std::uint64_t>(x >> 64);
  const auto y_low = static_cast<std::uint64_t>(y);
  const auto y_high = static_cast<std::uint64_t>(y >> 64);
  const std::uint64_t middle = y_low + x_high;
  const std::uint64_t carry = middle < y_low ? 1 : 0;
  return (y_high + carry) | (middle > 1 ? 1 : 0);
}

// The inverse of 5^k modulo 2^64, and the largest number whose product with 10^k fits 64 bits.
constexpr std::uint64_t inverse_of_five_to(int k) {
  std::uint64_t inverse = 1;
  for (int i = 0; i < k; ++i) inverse *= 0xCCCC'CCCC'CCCC'CCCD;  // 5 * this is 1 modulo 2^64
  return inverse;
}
constexpr std::uint64_t largest_times_ten_to(int k) {
  std::uint64_t power = 1;
  for (int i = 0; i < k; ++i) power *= 10;
  return ~std::uint64_t{0} / power;
}

// Divides out 10^K where it divides exactly: n * 5^-K rotated right by K is n / 10^K when 10^K
// divides n, and larger than any such quotient when it does not. No branch, no division.
template <int K>
inline void strip_ten_to(ShortestDecimal& decimal) {
  const std::uint64_t quotient = std::rotr(decimal.digits * inverse_of_five_to(K), K);
  const bool divides = quotient <= largest_times_ten_to(K);
  decimal.digits = divides ? quotient : decimal.digits;
  decimal.exponent += divides ? K : 0;
}

}  // namespace

ShortestDecimal strip_trailing_zeros(std::uint64_t digits, int exponent) {
  ShortestDecimal decimal{digits, exponent};
  if (digits % 10 != 0) return decimal;
  strip_ten_to<16>(decimal);
  strip_ten_to<8>(decimal);
  strip_ten_to<4>(decimal);
  strip_ten_to<2>(decimal);
  strip_ten_to<1>(decimal);
  return decimal;
}

ShortestDecimal shortest_decimal_by_rounded_bounds(double magnitude) {
  const auto bits = platform::bit_cast<std::uint64_t>(magnitude) & ~(std::uint64_t{1} << 63);
  const std::uint64_t fraction = bits & (HIDDEN_BIT - 1);
  const int biased_exponent = static_cast<int>(bits >> SIGNIFICAND_BITS);
  if (bits == 0) return {0, 0};

  std::uint64_t c = 0;
  int q = 0;
  if (biased_exponent != 0) {
    c = fraction | HIDDEN_BIT;
    q = biased_exponent - EXPONENT_BIAS;
    // An integer below 2^53 is its own shortest text.
    if (q <= 0 && q > -53) {
      const std::uint64_t integer = c >> -q;
      if (integer << -q == c) return strip_trailing_zeros(integer, 0);
    }
  } else {
    c = fraction;
    q = 1 - EXPONENT_BIAS;
  }

  const bool even = c % 2 == 0;
  // At a power of two the interval below is half as wide as the one above.
  const bool lower_closer = fraction == 0 && biased_exponent > 1;

  const std::uint64_t cbl = 4 * c - 2 + (lower_closer ? 1 : 0);
  const std::uint64_t cb = 4 * c;
  const std::uint64_t cbr = 4 * c + 2;

  const int k = lower_closer ? floor_log10_three_quarters_pow2(q) : floor_log10_pow2(q);
  const int h = q + floor_log2_pow10(-k) + 1;  // 1 to 4
  const std::uint64_t* g = POWERS_OF_TEN_128[-k - POW10_K_MIN];

  const std::uint64_t vbl = round_to_odd(g, cbl << h);
  const std::uint64_t vb = round_to_odd(g, cb << h);
  const std::uint64_t vbr = round_to_odd(g, cbr << h);
  const std::uint64_t lower = vbl + (even ? 0 : 1);
  const std::uint64_t upper = vbr - (even ? 0 : 1);

  // s = floor(value * 10^-k); the candidates are the multiples of 10 on either side of it (one
  // digit fewer), else s and s + 1. Both choices are made without branches: which one holds
  // depends on the last bits of the double, which a branch would guess wrong about half the time.
  const std::uint64_t s = vb / 4;
  const std::uint64_t sp = s / 10;
  const bool short_below_in = lower <= 40 * sp;
  const bool short_above_in = 40 * sp + 40 <= upper;
  const bool short_found = s >= 10 && short_below_in != short_above_in;

  const bool below_in = lower <= 4 * s;
  const bool above_in = 4 * s + 4 <= upper;
  const std::uint64_t middle = 4 * s + 2;
  const bool nearer_above = vb > middle || (vb == middle && (s & 1) != 0);
  const bool up = below_in != above_in ? above_in : nearer_above;

  // A candidate of one digit fewer can end in more zeros; one of the full count cannot (the
  // multiple of 10 it would be lies in the interval, and would have been taken).
  return strip_trailing_zeros(short_found ? sp + (short_above_in ? 1 : 0) : s + (up ? 1 : 0),
                              short_found ? k + 1 : k);
}
