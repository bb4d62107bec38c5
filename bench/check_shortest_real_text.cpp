// check_shortest_real_text [MILLIONS] [THREADS] [SEED]: compares format_shortest_real_text with
// the text it stands for (std::to_chars's shortest form, ".0" after a text of digits only) on
// MILLIONS million doubles of each kind (default 100), split across THREADS threads (default
// 6), and prints the counts and the first mismatches. The kinds: random bit patterns; every
// binary exponent with random significands and the significands at its edges; numbers of few
// decimal digits at every decimal exponent and the doubles next to them; integers near powers
// of two and ten. Exit status 1 when any text differs.

#include <atomic>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <string>
#include <string_view>

#include "bench/check_runs.h"
#include "convert/numbers/real_text.h"

namespace {

std::string expected_text(double value) {
  if (std::isnan(value)) return std::signbit(value) ? "-NAN" : "+NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "+INF";
  char text[64];
  char* end = std::to_chars(text, text + sizeof text, value).ptr;
  std::string out(text, end);
  if (out.find_first_not_of("-0123456789") == std::string::npos) out += ".0";
  return out;
}

std::atomic<long long> mismatches{0};
std::mutex report_lock;

void check(double value) {
  char text[REAL_TEXT_MAX];
  const std::size_t length = format_shortest_real_text(value, text);
  const std::string expected = expected_text(value);
  if (std::string_view(text, length) == expected) return;
  if (mismatches++ < 20) {
    const std::lock_guard<std::mutex> lock(report_lock);
    std::printf("mismatch %016llx: got %.*s, expected %s\n",
                static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(value)),
                static_cast<int>(length), text, expected.c_str());
  }
}

double from_bits(std::uint64_t bits) { return std::bit_cast<double>(bits); }

// Random bit patterns: every sign, exponent and significand, NaNs and infinities among them.
void random_patterns(std::mt19937_64& random, long long count) {
  for (long long i = 0; i < count; ++i) check(from_bits(random()));
}

// Each binary exponent in turn, with random significands and the edge ones, both signs.
void every_exponent(std::mt19937_64& random, long long count) {
  const long long per_exponent = count / 2047 + 1;
  for (std::uint64_t exponent = 0; exponent < 2047; ++exponent) {
    const std::uint64_t base = exponent << 52;
    const std::uint64_t mask = (std::uint64_t{1} << 52) - 1;
    for (std::uint64_t edge : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{2}, mask, mask - 1,
                               mask >> 1, (mask >> 1) + 1}) {
      check(from_bits(base | edge));
      check(-from_bits(base | edge));
    }
    for (long long i = 0; i < per_exponent; ++i) check(from_bits(base | (random() & mask)));
  }
}

// Numbers of one to seventeen decimal digits at every decimal exponent, as a reader gives them,
// and the doubles on either side: the texts where fewer digits than usual suffice.
void short_decimals(std::mt19937_64& random, long long count) {
  for (long long i = 0; i < count / 3; ++i) {
    const int digits = 1 + static_cast<int>(random() % 17);
    std::uint64_t limit = 1;
    for (int d = 0; d < digits; ++d) limit *= 10;
    const std::uint64_t significand = random() % limit;
    const int exponent = -345 + static_cast<int>(random() % 660);
    char text[48];
    std::snprintf(text, sizeof text, "%llue%d", static_cast<unsigned long long>(significand), exponent);
    const double value = std::strtod(text, nullptr);
    check(value);
    check(std::nextafter(value, 0.0));
    check(std::nextafter(value, HUGE_VAL));
  }
}

// Integers near powers of two and ten, where the fixed notation writes every digit exactly.
void integers(std::mt19937_64& random, long long count) {
  for (long long i = 0; i < count / 2; ++i) {
    const int bits = 1 + static_cast<int>(random() % 80);
    const double value = std::ldexp(static_cast<double>(random() >> 11), bits - 53);
    check(std::round(value));
    check(std::nextafter(std::round(value), HUGE_VAL));
  }
  for (int e = 0; e < 30; ++e) {
    const double power = std::pow(10.0, e);
    double below = power;
    double above = power;
    for (int step = 0; step < 1000; ++step) {
      check(below);
      check(above);
      below = std::nextafter(below, 0.0);
      above = std::nextafter(above, HUGE_VAL);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  CheckRun run;
  if (!read_check_run(argc, argv, "check_shortest_real_text", run)) return 2;
  const long long per_kind = run.per_kind();
  run_check_threads(run, [=](int, std::mt19937_64& random) {
    random_patterns(random, per_kind);
    every_exponent(random, per_kind);
    short_decimals(random, per_kind);
    integers(random, per_kind);
  });
  // Each kind checks about `millions` million doubles; the decimals and the integers check
  // their neighbours as well.
  std::printf("checked about %lld million doubles of each of four kinds: %lld mismatches\n", run.millions,
              mismatches.load());
  return mismatches.load() == 0 ? 0 : 1;
}
