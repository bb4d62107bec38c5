#include "convert/numbers/decimal_to_double.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "convert/platform/bit_cast.h"

namespace {

__extension__ typedef unsigned __int128 u128;

// The table of powers of five, generated at compile time with exact big-integer arithmetic.

// An unsigned integer of 32-bit limbs, lowest first: room for 2^1024, the largest number the
// generation meets. Limbs of 32 bits keep every carry within a std::uint64_t.
constexpr int LIMB_MAX = 33;

struct BigNumber {
  std::uint32_t limbs[LIMB_MAX] = {};
  int size = 0;  // the limbs in use; the highest of them is not zero
};

constexpr BigNumber power_of_two(int exponent) {
  BigNumber n;
  n.limbs[exponent / 32] = std::uint32_t{1} << (exponent % 32);
  n.size = exponent / 32 + 1;
  return n;
}

constexpr void multiply_by_five(BigNumber& n) {
  std::uint64_t carry = 0;
  for (int i = 0; i < n.size; ++i) {
    const std::uint64_t limb = std::uint64_t{n.limbs[i]} * 5 + carry;
    n.limbs[i] = static_cast<std::uint32_t>(limb);
    carry = limb >> 32;
  }
  if (carry != 0) n.limbs[n.size++] = static_cast<std::uint32_t>(carry);
}

// floor(n / 5); floor(floor(x / a) / b) = floor(x / (a * b)), so repeated division is exact.
constexpr void divide_by_five(BigNumber& n) {
  std::uint64_t remainder = 0;
  for (int i = n.size - 1; i >= 0; --i) {
    const std::uint64_t part = (remainder << 32) | n.limbs[i];
    n.limbs[i] = static_cast<std::uint32_t>(part / 5);
    remainder = part % 5;
  }
  while (n.size > 0 && n.limbs[n.size - 1] == 0) --n.size;
}

constexpr int bit_length(const BigNumber& n) {
  return 32 * n.size - std::countl_zero(n.limbs[n.size - 1]);
}

// The 32 bits of n from bit `from` (from >= 0) up.
constexpr std::uint32_t bits32_at(const BigNumber& n, int from) {
  const int index = from / 32;
  const std::uint64_t low = index < n.size ? n.limbs[index] : 0;
  const std::uint64_t high = index + 1 < n.size ? n.limbs[index + 1] : 0;
  return static_cast<std::uint32_t>(((high << 32) | low) >> (from % 32));
}

constexpr std::uint64_t bits64_at(const BigNumber& n, int from) {
  return (std::uint64_t{bits32_at(n, from + 32)} << 32) | bits32_at(n, from);
}

// The top 128 bits of n, truncated; n has at least 128 bits.
constexpr PowerOfFive top_128_bits(const BigNumber& n) {
  const int length = bit_length(n);
  return {bits64_at(n, length - 64), bits64_at(n, length - 128)};
}

constexpr int POWER_COUNT = POWER_OF_FIVE_MAX - POWER_OF_FIVE_MIN + 1;

constexpr std::array<PowerOfFive, POWER_COUNT> make_powers_of_five() {
  std::array<PowerOfFive, POWER_COUNT> table{};
  // 5^q * 2^128 for q = 0, 1, ...: its top 128 bits are those of 5^q, shifted up without loss
  // while 5^q is shorter than 128 bits.
  BigNumber n = power_of_two(128);
  for (int q = 0; q <= POWER_OF_FIVE_MAX; ++q) {
    table[q - POWER_OF_FIVE_MIN] = top_128_bits(n);
    multiply_by_five(n);
  }
  // floor(2^1024 / 5^k) for k = 1, 2, ...: its top 128 bits are floor(2^s / 5^k) for the s that
  // makes them 128 bits long, the truncated 5^-k. 2^1024 / 5^342 still has more than 128 bits.
  n = power_of_two(1024);
  for (int k = 1; k <= -POWER_OF_FIVE_MIN; ++k) {
    divide_by_five(n);
    table[-k - POWER_OF_FIVE_MIN] = top_128_bits(n);
  }
  return table;
}

constexpr std::array<PowerOfFive, POWER_COUNT> POWERS_OF_FIVE = make_powers_of_five();

// Entries worked out by hand: 5^0 = 2^127 at the scale, 5^1 = 5 * 2^125, and 5^-1 = 0.8 * 2^-2,
// whose 128 bits 2^130 / 5 are the repeating 0xCC of 0.8.
static_assert(POWERS_OF_FIVE[0 - POWER_OF_FIVE_MIN].high == std::uint64_t{1} << 63 &&
              POWERS_OF_FIVE[0 - POWER_OF_FIVE_MIN].low == 0);
static_assert(POWERS_OF_FIVE[1 - POWER_OF_FIVE_MIN].high == std::uint64_t{5} << 61 &&
              POWERS_OF_FIVE[1 - POWER_OF_FIVE_MIN].low == 0);
static_assert(POWERS_OF_FIVE[-1 - POWER_OF_FIVE_MIN].high == 0xCCCC'CCCC'CCCC'CCCC &&
              POWERS_OF_FIVE[-1 - POWER_OF_FIVE_MIN].low == 0xCCCC'CCCC'CCCC'CCCC);

// floor(log2(10^q)) = q + floor(log2(5^q)), from a fixed-point log2(10).
constexpr int floor_log2_of_power_of_ten(int q) { return (q * 217'706) >> 16; }

// The fixed-point formula against the exact bit lengths of the powers of five, over the table:
// floor(log2(5^k)) is bit_length(5^k) - 1, and floor(log2(5^-k)) is -bit_length(5^k) for k > 0
// (no power of five but 1 is a power of two).
constexpr bool floor_log2_holds_for_the_table() {
  BigNumber five_to_k = power_of_two(0);
  for (int k = 0; k <= -POWER_OF_FIVE_MIN; ++k) {
    const int length = bit_length(five_to_k);
    if (k <= POWER_OF_FIVE_MAX && floor_log2_of_power_of_ten(k) != k + length - 1) return false;
    if (k > 0 && floor_log2_of_power_of_ten(-k) != -k - length) return false;
    multiply_by_five(five_to_k);
  }
  return true;
}
static_assert(floor_log2_holds_for_the_table());

// The method.

// The product's high word keeps 54 bits, a double's 53 and the rounding bit below them. Its top
// bit is set or the one below it, so 10 or 9 bits are dropped below the rounding bit; the low 9
// of them all ones is the first sign that a carry from further down could reach the kept bits.
constexpr std::uint64_t DROPPED_BITS_LOW = 0x1FF;

// 5^q < 2^64 up to here, so the table holds it exactly in its high word, and w times it is the
// exact product.
constexpr int EXACT_POWER_MAX = 27;

constexpr int DOUBLE_MANTISSA_BITS = 52;  // without the leading one
constexpr int EXPONENT_INFINITE = 2047;   // the biased exponent of infinities

// The top 128 bits of the 192-bit product of w (its top bit set) and a power. The power's low
// word adds less than 2^64 to the low word of w * high, so it is needed only when a carry out of
// that word could reach the bits kept.
struct Product {
  std::uint64_t high;
  std::uint64_t low;
};

Product multiply(std::uint64_t w, PowerOfFive power) {
  const u128 first = u128{w} * power.high;
  Product product = {static_cast<std::uint64_t>(first >> 64), static_cast<std::uint64_t>(first)};
  if ((product.high & DROPPED_BITS_LOW) == DROPPED_BITS_LOW) {
    const auto carry_in = static_cast<std::uint64_t>((u128{w} * power.low) >> 64);
    product.low += carry_in;
    if (product.low < carry_in) ++product.high;
  }
  return product;
}

// Whether the bits kept (the mantissa and the rounding bit) may be short of a carry from the
// bits the computed product lacks. While the low 9 dropped bits of the high word are not all
// ones, the rest of the product (less than 2^128 + 2^64 at the scale of the 192 bits) cannot
// carry into them. When they are, multiply() added in the power's low word, and the exact
// product lies in [computed, computed + 2^64) at that scale (w < 2^64 times a power short of
// one unit): a carry can then reach the kept bits only if the low word is all ones too.
bool carry_may_reach_kept_bits(Product product) {
  return (product.high & DROPPED_BITS_LOW) == DROPPED_BITS_LOW &&
         product.low == std::numeric_limits<std::uint64_t>::max();
}

// The value lies exactly halfway between two doubles: the rounding bit set, every bit below it
// zero, and the product exact. w * 5^q can only be odd with 54 bits when 5^q < 2^54 (q <= 23),
// and w * 5^-k only when 5^k divides w < 2^64 with 2^53 to spare (k <= 4). Those negative q
// never come here as a tie: their inexact power puts the computed product just below the tie,
// every dropped bit a one, and carry_may_reach_kept_bits() sent them to exact_binary_fraction().
bool is_exact_tie(Product product, int dropped, int q) {
  const std::uint64_t rounding_bit = std::uint64_t{1} << dropped;
  return q >= 0 && q <= EXACT_POWER_MAX && product.low == 0 &&
         (product.high & ((rounding_bit << 1) - 1)) == rounding_bit;
}

// 5^k for 0 <= k <= EXACT_POWER_MAX.
constexpr std::array<std::uint64_t, EXACT_POWER_MAX + 1> SMALL_POWERS_OF_FIVE = [] {
  std::array<std::uint64_t, EXACT_POWER_MAX + 1> powers{};
  std::uint64_t power = 1;
  for (std::uint64_t& p : powers) {
    p = power;
    power *= 5;
  }
  return powers;
}();

// w * 10^q for -27 <= q < 0 when 5^-q divides w: the binary fraction (w / 5^-q) * 2^q, which
// the conversion of the integer rounds correctly (to even on a tie) and the scaling keeps
// exact. These are the values that lie exactly on a double or halfway between two, where a
// truncated inverse power of five puts the computed product just below a carry into the kept
// bits; every other w and q that comes short of deciding is left to the exact way.
std::optional<double> exact_binary_fraction(std::uint64_t w, int q) {
  if (q >= 0 || q < -EXACT_POWER_MAX) return std::nullopt;
  const std::uint64_t power = SMALL_POWERS_OF_FIVE[static_cast<std::size_t>(-q)];
  if (w % power != 0) return std::nullopt;
  return std::ldexp(static_cast<double>(w / power), q);
}

// A 54-bit mantissa with the rounding bit at a biased exponent of zero or less: the subnormal
// (or, rounded up, the smallest normal) that it rounds to, as the bits of the double. Exact ties
// cannot come here (see is_exact_tie()), so a set rounding bit always means up.
double subnormal(std::uint64_t mantissa, int biased_exponent) {
  const int shift = 1 - biased_exponent;  // down to the units of 2^-1074 and the rounding bit
  if (shift >= 64) return 0.0;
  return platform::bit_cast<double>(((mantissa >> shift) + 1) >> 1);
}

}  // namespace

PowerOfFive truncated_power_of_five(int q) { return POWERS_OF_FIVE[q - POWER_OF_FIVE_MIN]; }

std::optional<double> decimal_to_double(std::uint64_t w, int q) {
  // Even 2^64 * 10^-343 is below half the smallest subnormal, and 10^309 above the largest double.
  if (w == 0 || q < POWER_OF_FIVE_MIN) return 0.0;
  if (q > POWER_OF_FIVE_MAX) return std::numeric_limits<double>::infinity();

  const int shift = std::countl_zero(w);
  const Product product = multiply(w << shift, POWERS_OF_FIVE[q - POWER_OF_FIVE_MIN]);
  if (carry_may_reach_kept_bits(product)) return exact_binary_fraction(w, q);

  // w * 10^q = (w << shift) * 5^q * 2^(q - shift), 5^q being the table's entry times
  // 2^(floor(log2(5^q)) - 127), so with L = floor(log2(10^q)) the value is about
  // high * 2^(L + 1 - shift), and about mantissa * 2^(L + 10 + top - shift) for the 54 bits kept.
  // Those are twice the 53 bits m of a double m * 2^(E - 1075), which makes its biased exponent
  // E = L + 1086 + top - shift.
  const int top = static_cast<int>(product.high >> 63);
  const int dropped = 9 + top;
  std::uint64_t mantissa = product.high >> dropped;
  const int biased_exponent = floor_log2_of_power_of_ten(q) + 1086 + top - shift;
  if (biased_exponent <= 0) return subnormal(mantissa, biased_exponent);

  // Round half up, but an exact tie to the even neighbour.
  if ((mantissa & 2) == 0 && is_exact_tie(product, dropped, q)) --mantissa;
  mantissa = (mantissa + 1) >> 1;
  if (biased_exponent >= EXPONENT_INFINITE) return std::numeric_limits<double>::infinity();
  // A mantissa rounded up to 2^53 carries into the exponent, up to infinity's.
  const std::uint64_t bits =
      (static_cast<std::uint64_t>(biased_exponent - 1) << DOUBLE_MANTISSA_BITS) + mantissa;
  return platform::bit_cast<double>(bits);
}
