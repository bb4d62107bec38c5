#pragma once
// The shortest decimal that reads back as a given double: the fewest significant digits whose
// number lies in the double's rounding interval (its ends in when the double's significand is
// even, as a reader rounding ties to even takes them), and of those the nearest to the double,
// ties to the even digit. This is what std::to_chars's shortest form writes.

#include <cstdint>

struct ShortestDecimal {
  std::uint64_t digits;  // no trailing zeros; 0 only for zero
  int exponent;          // the value is digits * 10^exponent
};

// For a finite, non-negative double (negative zero counts as zero).
ShortestDecimal shortest_decimal(double magnitude);
