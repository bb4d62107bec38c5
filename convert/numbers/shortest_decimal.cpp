#include "convert/numbers/shortest_decimal.h"

#include <array>
#include <bit>

#include "convert/numbers/powers_of_ten_128.h"

// Two searches. Most doubles take the quicker one at the end of this file: one 128-bit product
// of the upper end of the double's rounding interval with a power of ten, and a second, smaller
// one only now and then. Powers of two (whose interval is narrower below), subnormals and the
// doubles of the least exponents take the first, which brackets the double between its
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

// The digits without trailing zeros (a number below 2^64 has at most 19).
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


// The search above, for every double; the caller takes it for the few that the quicker one
// below leaves: powers of two, subnormals and the doubles of the least exponents.
[[gnu::noinline]] ShortestDecimal shortest_decimal_by_rounded_bounds(double magnitude) {
  const auto bits = std::bit_cast<std::uint64_t>(magnitude) & ~(std::uint64_t{1} << 63);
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

// The quicker search, for a double whose rounding interval is the same width on both sides:
// one 128-bit product of the interval's upper end with a power of ten, scaled so that the
// interval is between 100 and 1000 units wide. Taking 1000s off that end gives the one multiple
// of 1000 that can lie in the interval; when it does not, the multiples of 100 in it are
// counted from the end back to the one nearest the double, and only where that count divides
// exactly is a second product (of the double itself, kept to its parity and whether it is a
// whole number of units) needed to settle the last step and a tie.
//
// The powers are those of the table rounded up (the table's are one more than the floor, so the
// exact ones, 10^0 to 10^55, are one too large here).
struct PowerOfTen {
  std::uint64_t high;
  std::uint64_t low;
};

constexpr int EXACT_POWERS_MAX = 55;  // 5^55 < 2^128

constexpr auto ROUNDED_UP_POWERS = [] {
  std::array<PowerOfTen, POW10_K_MAX - POW10_K_MIN + 1> powers{};
  for (int k = POW10_K_MIN; k <= POW10_K_MAX; ++k) {
    const std::uint64_t* g = POWERS_OF_TEN_128[k - POW10_K_MIN];
    PowerOfTen power{g[0], g[1]};
    if (k >= 0 && k <= EXACT_POWERS_MAX) {
      if (power.low == 0) --power.high;
      --power.low;
    }
    powers[static_cast<std::size_t>(k - POW10_K_MIN)] = power;
  }
  return powers;
}();

constexpr int KAPPA = 2;  // the interval is 10^KAPPA to 10^(KAPPA + 1) units wide
constexpr std::uint32_t BIG_DIVISOR = 1000;
constexpr std::uint32_t SMALL_DIVISOR = 100;

// The upper 128 bits of the 192-bit product u * power: the high word, and whether the low one
// is zero (the product is then a whole number of units, as the power is rounded up by less than
// that takes away).
struct UpperProduct {
  std::uint64_t units;
  bool is_integer;
};

inline UpperProduct upper_product(std::uint64_t u, const PowerOfTen& power) {
  const Uint128 high = Uint128{u} * power.high;
  const Uint128 low = Uint128{u} * power.low;
  const Uint128 upper = high + static_cast<std::uint64_t>(low >> 64);
  return {static_cast<std::uint64_t>(upper >> 64), static_cast<std::uint64_t>(upper) == 0};
}

// The parity of the integer part of u * power * 2^(beta - 128) and whether it is an integer,
// from the lower 128 bits of the product.
struct ParityProduct {
  bool parity;
  bool is_integer;
};

inline ParityProduct parity_product(std::uint64_t u, const PowerOfTen& power, int beta) {
  const Uint128 low = Uint128{u} * power.low;
  const std::uint64_t high = u * power.high + static_cast<std::uint64_t>(low >> 64);
  const auto low_word = static_cast<std::uint64_t>(low);
  return {((high >> (64 - beta)) & 1) != 0, ((high << beta) | (low_word >> (64 - beta))) == 0};
}

ShortestDecimal shortest_decimal_of_usual_interval(std::uint64_t significand, int q) {
  const int minus_k = floor_log10_pow2(q) - KAPPA;
  const PowerOfTen& power = ROUNDED_UP_POWERS[static_cast<std::size_t>(-minus_k - POW10_K_MIN)];
  const int beta = q + floor_log2_pow10(-minus_k);  // 6 to 9

  const auto delta = static_cast<std::uint32_t>(power.high >> (63 - beta));
  const std::uint64_t two_fc = significand << 1;
  const bool even = significand % 2 == 0;  // the interval's ends are in it
  const UpperProduct z = upper_product((two_fc | 1) << beta, power);

  std::uint64_t digits = z.units / BIG_DIVISOR;
  auto r = static_cast<std::uint32_t>(z.units - digits * BIG_DIVISOR);
  bool big_found = false;
  if (r < delta) {
    // The upper end itself is out of the interval when the significand is odd.
    if (r == 0 && z.is_integer && !even) {
      --digits;
      r = BIG_DIVISOR;
    } else {
      big_found = true;
    }
  } else if (r == delta) {
    // Whether the lower end lies at or below the multiple of 1000.
    const ParityProduct x = parity_product(two_fc - 1, power, beta);
    big_found = x.parity || (x.is_integer && even);
  }
  if (big_found) return strip_trailing_zeros(digits, minus_k + KAPPA + 1);

  // The multiples of 100: from the upper end back to the one nearest the double.
  digits *= 10;
  std::uint32_t dist = r - (delta / 2) + (SMALL_DIVISOR / 2);
  const bool approx_y_parity = ((dist ^ (SMALL_DIVISOR / 2)) & 1) != 0;
  const bool divisible = dist % SMALL_DIVISOR == 0;
  dist /= SMALL_DIVISOR;
  digits += dist;
  if (divisible) {
    // The count is one too many when the double's fraction of a unit lies below the interval's
    // half width; on a tie the even digits are taken.
    const ParityProduct y = parity_product(two_fc, power, beta);
    if (y.parity != approx_y_parity) {
      --digits;
    } else if (y.is_integer && digits % 2 != 0) {
      --digits;
    }
  }
  return {digits, minus_k + KAPPA};
}

}  // namespace

ShortestDecimal shortest_decimal(double magnitude) {
  const auto bits = std::bit_cast<std::uint64_t>(magnitude) & ~(std::uint64_t{1} << 63);
  const std::uint64_t fraction = bits & (HIDDEN_BIT - 1);
  const int biased_exponent = static_cast<int>(bits >> SIGNIFICAND_BITS);
  // The quick search's powers reach down to the doubles of biased exponent 6.
  if (fraction == 0 || biased_exponent < 6) [[unlikely]] return shortest_decimal_by_rounded_bounds(magnitude);
  return shortest_decimal_of_usual_interval(fraction | HIDDEN_BIT, biased_exponent - EXPONENT_BIAS);
}
