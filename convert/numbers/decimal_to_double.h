#pragma once
// A decimal w * 10^q rounded to the nearest double, ties to even, by the 64-bit mantissa method
// of Eisel and Lemire: w times a 128-bit truncated power of five, and the top 54 bits of the
// product as the double's mantissa and its rounding bit. Almost always the truncated product
// decides the rounding; where it cannot, the method says so and the caller takes an exact way.

#include <cstdint>
#include <optional>

// The correctly rounded double of w * 10^q, as a correctly rounding strtod gives it: w = 0 gives
// +0.0, a magnitude that rounds beyond the largest double gives +infinity, one that rounds below
// half the smallest subnormal +0.0. No value when the truncated product cannot decide the
// rounding: when a carry out of the bits it drops could still change the kept ones, and the
// value is not one of the binary fractions (w divisible by 5^-q) worked out exactly instead.
// For random w and q that is about one in 2^73.
std::optional<double> decimal_to_double(std::uint64_t w, int q);

// The powers of five of the table, 5^q for POWER_OF_FIVE_MIN <= q <= POWER_OF_FIVE_MAX: beyond
// them every w * 10^q rounds to zero or to infinity.
inline constexpr int POWER_OF_FIVE_MIN = -342;
inline constexpr int POWER_OF_FIVE_MAX = 308;

// 5^q scaled by a power of two to 128 bits with the top one set, 2^127 <= value < 2^128, and
// truncated: high * 2^64 + low = floor(5^q * 2^(127 - floor(log2(5^q)))).
struct PowerOfFive {
  std::uint64_t high;
  std::uint64_t low;
};

// The table's entry for q (POWER_OF_FIVE_MIN <= q <= POWER_OF_FIVE_MAX), for tests to check.
PowerOfFive truncated_power_of_five(int q);
