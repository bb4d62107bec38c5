/*
 * Turns doubles into decimal text in the caller's buffer, with no terminating null: the end or the
 * length is returned. Large integers are split at 10^16 into two 64-bit parts written as digit
 * pairs. Calls run both ways, as the header's inline writer comes back here for NaNs, infinities
 * and big integers.
 */
#include "convert/numbers/shortest_real_text.h"

#include <cstdint>

#include "convert/numbers/digit_pairs.h"
#include "convert/numbers/real_text.h"
#include "convert/numbers/special_real_text.h"
#include "convert/platform/bit_cast.h"

namespace {

// Writes `n` as exactly `count` digits (leading zeros if it has fewer), two at a time from the
// end, in 32-bit steps of eight digits.
void write_digit_count(std::uint64_t n, int count, char* p) {
  char* end = p + count;
  while (count > 8) {
    auto low = static_cast<std::uint32_t>(n % 100'000'000);
    n /= 100'000'000;
    write_digit_pair(end - 2, low % 100);
    low /= 100;
    write_digit_pair(end - 4, low % 100);
    low /= 100;
    write_digit_pair(end - 6, low % 100);
    write_digit_pair(end - 8, low / 100);
    end -= 8;
    count -= 8;
  }
  // At most eight digits are left, so they fit 32 bits.
  auto rest = static_cast<std::uint32_t>(n);
  while (count >= 2) {
    write_digit_pair(end - 2, rest % 100);
    rest /= 100;
    end -= 2;
    count -= 2;
  }
  if (count == 1) end[-1] = static_cast<char>('0' + rest);
}

}  // namespace

char* write_exact_integer_text(double magnitude, char* p) {
  __extension__ typedef unsigned __int128 Uint128;
  const auto bits = platform::bit_cast<std::uint64_t>(magnitude);
  const std::uint64_t significand = (bits & ((std::uint64_t{1} << 52) - 1)) | std::uint64_t{1} << 52;
  // From 1 at 2^53 to 24 just below 10^23; a set sign bit would spoil it.
  const int shift = static_cast<int>(bits >> 52) - 1075;
  const Uint128 integer = Uint128{significand} << shift;
  constexpr std::uint64_t SIXTEEN_DIGITS = 10'000'000'000'000'000;
  const auto high = static_cast<std::uint64_t>(integer / SIXTEEN_DIGITS);
  const auto low = static_cast<std::uint64_t>(integer % SIXTEEN_DIGITS);
  if (high == 0) {
    const int count = decimal_digit_count(low);
    write_digit_count(low, count, p);
    return p + count;
  }
  const int high_count = decimal_digit_count(high);
  write_digit_count(high, high_count, p);
  // Inner zeros must be kept: 10^22 gives high 1000000 and low 0, written as sixteen zeros.
  write_digit_count(low, 16, p + high_count);
  return p + high_count + 16;
}

std::size_t format_shortest_real_text(double value, char* out) {
  const auto bits = platform::bit_cast<std::uint64_t>(value);
  // Handled before the call below, which sends these values back here and would otherwise recurse
  // without end.
  if (((bits >> 52) & 0x7FF) == 0x7FF) return write_special_real_text((bits >> 63) != 0, (bits << 12) != 0, out);
  return static_cast<std::size_t>(write_shortest_real_text(value, out) - out);
}
