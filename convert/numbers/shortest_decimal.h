#pragma once
// The shortest decimal that reads back as a given double: the fewest significant digits whose
// number lies in the double's rounding interval (its ends in when the double's significand is
// even, as a reader rounding ties to even takes them), and of those the nearest to the double,
// ties to the even digit. This is what std::to_chars's shortest form writes.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "convert/numbers/powers_of_ten_128.h"
#include "convert/platform/bit_cast.h"

struct ShortestDecimal {
  std::uint64_t digits;  // no trailing zeros; 0 only for zero
  int exponent;          // the value is digits * 10^exponent
};

// The digits without trailing zeros, the exponent raised to match.
ShortestDecimal strip_trailing_zeros(std::uint64_t digits, int exponent);

// The search for every double, by brackets rounded to odd (three products); the quick search
// below leaves it powers of two (whose interval is narrower below), subnormals and the doubles
// of the least exponents.
ShortestDecimal shortest_decimal_by_rounded_bounds(double magnitude);

__extension__ typedef unsigned __int128 ShortestUint128;

// floor(log10(2^e)) and floor(log2(10^e)) for the exponents a double can have.
constexpr int shortest_floor_log10_pow2(int e) { return (e * 1262611) >> 22; }
constexpr int shortest_floor_log2_pow10(int e) { return (e * 1741647) >> 19; }

// The quick search, for a double whose rounding interval is the same width on both sides:
// one 128-bit product of the interval's upper end with a power of ten, scaled so that the
// interval is between 100 and 1000 units wide. Taking 1000s off that end gives the one multiple
// of 1000 that can lie in the interval; when it does not, the multiples of 100 in it are
// counted from the end back to the one nearest the double, and only where that count divides
// exactly is a second product (of the double itself, kept to its parity and whether it is a
// whole number of units) needed to settle the last step and a tie.
//
// The powers are those of the table rounded up (the table's are one more than the floor, so the
// exact ones, 10^0 to 10^55, are one too large here).
struct ShortestPowerOfTen {
  std::uint64_t high;
  std::uint64_t low;
};

inline constexpr int SHORTEST_EXACT_POWERS_MAX = 55;  // 5^55 < 2^128

inline constexpr auto SHORTEST_ROUNDED_UP_POWERS = [] {
  std::array<ShortestPowerOfTen, POW10_K_MAX - POW10_K_MIN + 1> powers{};
  for (int k = POW10_K_MIN; k <= POW10_K_MAX; ++k) {
    const std::uint64_t* g = POWERS_OF_TEN_128[k - POW10_K_MIN];
    ShortestPowerOfTen power{g[0], g[1]};
    if (k >= 0 && k <= SHORTEST_EXACT_POWERS_MAX) {
      if (power.low == 0) --power.high;
      --power.low;
    }
    powers[static_cast<std::size_t>(k - POW10_K_MIN)] = power;
  }
  return powers;
}();

inline constexpr int SHORTEST_KAPPA = 2;  // the interval is 10^SHORTEST_KAPPA to 10^(SHORTEST_KAPPA + 1) units wide
inline constexpr std::uint32_t SHORTEST_BIG_DIVISOR = 1000;
inline constexpr std::uint32_t SHORTEST_SMALL_DIVISOR = 100;

// The upper 128 bits of the 192-bit product u * power: the high word, and whether the low one
// is zero (the product is then a whole number of units, as the power is rounded up by less than
// that takes away).
struct ShortestUpperProduct {
  std::uint64_t units;
  bool is_integer;
};

inline ShortestUpperProduct shortest_upper_product(std::uint64_t u, const ShortestPowerOfTen& power) {
  const ShortestUint128 high = ShortestUint128{u} * power.high;
  const ShortestUint128 low = ShortestUint128{u} * power.low;
  const ShortestUint128 upper = high + static_cast<std::uint64_t>(low >> 64);
  return {static_cast<std::uint64_t>(upper >> 64), static_cast<std::uint64_t>(upper) == 0};
}

// The parity of the integer part of u * power * 2^(beta - 128) and whether it is an integer,
// from the lower 128 bits of the product.
struct ShortestParityProduct {
  bool parity;
  bool is_integer;
};

inline ShortestParityProduct shortest_parity_product(std::uint64_t u, const ShortestPowerOfTen& power, int beta) {
  const ShortestUint128 low = ShortestUint128{u} * power.low;
  const std::uint64_t high = u * power.high + static_cast<std::uint64_t>(low >> 64);
  const auto low_word = static_cast<std::uint64_t>(low);
  return {((high >> (64 - beta)) & 1) != 0, ((high << beta) | (low_word >> (64 - beta))) == 0};
}

inline ShortestDecimal shortest_decimal_of_usual_interval(std::uint64_t significand, int q) {
  const int minus_k = shortest_floor_log10_pow2(q) - SHORTEST_KAPPA;
  const ShortestPowerOfTen& power = SHORTEST_ROUNDED_UP_POWERS[static_cast<std::size_t>(-minus_k - POW10_K_MIN)];
  const int beta = q + shortest_floor_log2_pow10(-minus_k);  // 6 to 9

  const auto delta = static_cast<std::uint32_t>(power.high >> (63 - beta));
  const std::uint64_t two_fc = significand << 1;
  const bool even = significand % 2 == 0;  // the interval's ends are in it
  const ShortestUpperProduct z = shortest_upper_product((two_fc | 1) << beta, power);

  std::uint64_t digits = z.units / SHORTEST_BIG_DIVISOR;
  auto r = static_cast<std::uint32_t>(z.units - digits * SHORTEST_BIG_DIVISOR);
  bool big_found = false;
  if (r < delta) {
    // The upper end itself is out of the interval when the significand is odd.
    if (r == 0 && z.is_integer && !even) {
      --digits;
      r = SHORTEST_BIG_DIVISOR;
    } else {
      big_found = true;
    }
  } else if (r == delta) {
    // Whether the lower end lies at or below the multiple of 1000.
    const ShortestParityProduct x = shortest_parity_product(two_fc - 1, power, beta);
    big_found = x.parity || (x.is_integer && even);
  }
  if (big_found) return strip_trailing_zeros(digits, minus_k + SHORTEST_KAPPA + 1);

  // The multiples of 100: from the upper end back to the one nearest the double.
  digits *= 10;
  std::uint32_t dist = r - (delta / 2) + (SHORTEST_SMALL_DIVISOR / 2);
  const bool approx_y_parity = ((dist ^ (SHORTEST_SMALL_DIVISOR / 2)) & 1) != 0;
  const bool divisible = dist % SHORTEST_SMALL_DIVISOR == 0;
  dist /= SHORTEST_SMALL_DIVISOR;
  digits += dist;
  if (divisible) {
    // The count is one too many when the double's fraction of a unit lies below the interval's
    // half width; on a tie the even digits are taken.
    const ShortestParityProduct y = shortest_parity_product(two_fc, power, beta);
    if (y.parity != approx_y_parity) {
      --digits;
    } else if (y.is_integer && digits % 2 != 0) {
      --digits;
    }
  }
  return {digits, minus_k + SHORTEST_KAPPA};
}

// For a finite, non-negative double (negative zero counts as zero). Inline, so that the caller
// that lays out the text keeps its registers across the search.
inline ShortestDecimal shortest_decimal(double magnitude) {
  const auto bits = platform::bit_cast<std::uint64_t>(magnitude) & ~(std::uint64_t{1} << 63);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  const int biased_exponent = static_cast<int>(bits >> 52);
  // The quick search's powers reach down to the doubles of biased exponent 6.
  if (fraction == 0 || biased_exponent < 6) [[unlikely]] return shortest_decimal_by_rounded_bounds(magnitude);
  return shortest_decimal_of_usual_interval(fraction | std::uint64_t{1} << 52, biased_exponent - 1075);
}
