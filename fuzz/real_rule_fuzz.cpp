// Arbitrary text read by the real rule, and by the quick paths for six-decimal reals, plain
// decimals and short or aligned integers against the whole rules where they take it, held
// against a reading of the same text built from the C library: the rule's syntax taken apart by hand, its first 18 significant digits handed to
// strtod and strtold, and the range limits decided on the long double, which holds 2^1024 and
// 2^-1074 and tells them from every 18-digit decimal near them.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "convert/numbers/aligned_digits.h"
#include "convert/numbers/integer_rule.h"
#include "convert/numbers/plain_decimal_real.h"
#include "convert/numbers/real_rule.h"
#include "convert/numbers/short_integer_text.h"
#include "convert/numbers/six_decimal_real.h"

namespace {

struct Reading {
  double value;
  bool out_of_range;
};

bool is_white_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

Reading signed_zero(bool negative) { return {negative ? -0.0 : 0.0, false}; }

Reading reference_reading(const std::string& text) {
  std::size_t at = 0;
  while (at < text.size() && is_white_space(text[at])) ++at;
  bool negative = false;
  bool explicit_sign = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    negative = text[at] == '-';
    explicit_sign = true;
    ++at;
  }
  if (explicit_sign && at < text.size() && (text[at] == 'I' || text[at] == 'N')) {
    const double magnitude = text.compare(at, 3, "INF") == 0   ? std::numeric_limits<double>::infinity()
                             : text.compare(at, 3, "NAN") == 0 ? std::numeric_limits<double>::quiet_NaN()
                                                               : 0.0;
    return {negative ? -magnitude : magnitude, false};
  }

  // The significant digits, at most 18 of them, and the power of ten of the first one's place.
  std::string digits;
  std::int64_t point_shift = 0;  // places the point lies right of the digits kept
  bool any_digit = false;
  bool seen_point = false;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '.') {
      if (seen_point) break;
      seen_point = true;
      continue;
    }
    if (!is_digit(c)) break;
    any_digit = true;
    if (digits.empty() && c == '0') {
      if (seen_point) --point_shift;
      continue;
    }
    if (digits.size() < 18) {
      digits += c;
      if (seen_point) --point_shift;
    } else if (!seen_point) {
      ++point_shift;
    }
  }
  if (!any_digit) return signed_zero(negative);
  std::int64_t written = 0;
  if (at < text.size() && (text[at] == 'E' || text[at] == 'e')) {
    std::size_t q = at + 1;
    bool exponent_negative = false;
    if (q < text.size() && (text[q] == '+' || text[q] == '-')) exponent_negative = text[q++] == '-';
    for (; q < text.size() && is_digit(text[q]); ++q) {
      if (written < 1'000'000'000'000) written = written * 10 + (text[q] - '0');
    }
    if (exponent_negative) written = -written;
  }
  if (digits.empty()) return signed_zero(negative);

  char decimal[64];
  std::snprintf(decimal, sizeof decimal, "%se%lld", digits.c_str(), static_cast<long long>(point_shift + written));
  const long double wide = std::strtold(decimal, nullptr);
  const double nearest = std::strtod(decimal, nullptr);
  const double largest = std::numeric_limits<double>::max();
  Reading reading{};
  if (wide >= std::ldexp(1.0L, 1024)) {
    reading = {largest, true};
  } else if (std::isinf(nearest)) {
    reading = {largest, false};  // between the largest double and 2^1024
  } else if (wide < std::ldexp(1.0L, -1074)) {
    reading = {0.0, true};  // not zero, but below the smallest subnormal
  } else {
    reading = {nearest, false};
  }
  if (negative) reading.value = -reading.value;
  return reading;
}

bool same(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b) && std::signbit(a) == std::signbit(b);
  std::uint64_t x;
  std::uint64_t y;
  std::memcpy(&x, &a, sizeof x);
  std::memcpy(&y, &b, sizeof y);
  return x == y;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // On the heap and exactly as long as the text, so that reading past its end is caught.
  const std::string text(reinterpret_cast<const char*>(data), size);
  char* copy = static_cast<char*>(std::malloc(size));
  std::memcpy(copy, text.data(), size);
  const RealRuleResult got = parse_real_rule(copy, copy + size);
  const RealRuleResult full = parse_any_real_text(copy, copy + size);
  double quick = 0;
  if (read_six_decimal_real(copy, copy + size, quick) && (!same(quick, full.value) || full.out_of_range)) {
    std::fprintf(stderr, "\nSIX DECIMALS \"%s\": got %a, the whole rule %a\n", text.c_str(), quick, full.value);
    std::abort();
  }
  std::free(copy);
  // The plain decimals and the aligned digits may read past the text, into the padding of the
  // reader's window: 16 bytes of digits here, which must not change what they give.
  char* padded = static_cast<char*>(std::malloc(size + 16));
  std::memcpy(padded, text.data(), size);
  std::memset(padded + size, '7', 16);
  if (read_plain_decimal_real(padded, padded + size, quick) && (!same(quick, full.value) || full.out_of_range)) {
    std::fprintf(stderr, "\nPLAIN DECIMAL \"%s\": got %a, the whole rule %a\n", text.c_str(), quick, full.value);
    std::abort();
  }
  std::int32_t aligned = 0;
  if (read_aligned_digits(padded, size, aligned)) {
    std::size_t from = 0;
    while (from < size && text[from] == ' ') ++from;
    if (aligned != parse_integer_rule(text.data() + from, text.data() + size)) {
      std::fprintf(stderr, "\nALIGNED DIGITS \"%s\": got %d\n", text.c_str(), aligned);
      std::abort();
    }
  }
  std::free(padded);
  // The quick integer path reads up to the NUL after the text, as the reader's trimming leaves it.
  std::int32_t quick_integer = 0;
  if (read_short_integer(text.c_str(), text.size(), quick_integer) &&
      quick_integer != parse_integer_rule(text.data(), text.data() + text.size())) {
    std::fprintf(stderr, "\nSHORT INTEGER \"%s\": got %d\n", text.c_str(), quick_integer);
    std::abort();
  }
  const Reading want = reference_reading(text);
  if (!same(got.value, want.value) || got.out_of_range != want.out_of_range) {
    std::fprintf(stderr, "\nREAL RULE \"%s\": got %a%s, expected %a%s\n", text.c_str(), got.value,
                 got.out_of_range ? " (out of range)" : "", want.value, want.out_of_range ? " (out of range)" : "");
    std::abort();
  }
  return 0;
}
