// check_real_text [MILLIONS] [THREADS] [SEED]: compares format_real_text, the six-decimal text
// of release 10's Real lines, and write_real_text, its inline form, with the straightforward
// exact method (format_real_text_exact) on MILLIONS million doubles of each random kind (default
// 100), split across THREADS threads (default 6), after the hard cases, and prints the counts
// and the first mismatches. The random kinds: magnitudes of the ranges drawings hold and past
// the quick methods' (every decade from 1e-8 to 1e19 equally likely, all fraction bits
// random), coordinates of six decimals, the doubles at and next to the halfway points between
// two numbers of six decimals, and random bit patterns. The hard cases, each with both signs:
// every exact binary tie below 2^17 and ties at random beyond, the neighbours of every power of
// ten and of the numbers just below one that round up to it, of the bounds of the quick methods
// (half a millionth, 10^10, 10^12, 2^53, 10^18), of every power of two, and the subnormals at
// their ends and at random. Exit status 1 when any text differs.

#include <atomic>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <random>
#include <string_view>

#include "bench/check_runs.h"
#include "convert/numbers/real_text.h"

namespace {

std::atomic<long long> mismatches{0};
std::atomic<long long> checked{0};
std::mutex report_lock;

// Counted per worker and added up once, so that the workers share no counter as they go.
struct Counter {
  long long count = 0;
  ~Counter() { checked += count; }
};

void check_one(double value, Counter& counter) {
  ++counter.count;
  char fast[REAL_TEXT_MAX];
  char exact[REAL_TEXT_MAX];
  const std::size_t fast_length = format_real_text(value, fast);
  const std::size_t exact_length = format_real_text_exact(value, exact);
  // The emitter's inline writer must give the same text.
  char inline_text[REAL_TEXT_MAX];
  const std::string_view written(inline_text, static_cast<std::size_t>(write_real_text(value, inline_text) - inline_text));
  const std::string_view expected(exact, exact_length);
  if (std::string_view(fast, fast_length) == expected && written == expected) return;
  if (mismatches++ < 20) {
    const std::lock_guard<std::mutex> lock(report_lock);
    std::printf("mismatch %016llx: got %.*s (inline %.*s), expected %.*s\n",
                static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(value)), static_cast<int>(fast_length),
                fast, static_cast<int>(written.size()), written.data(), static_cast<int>(exact_length), exact);
  }
}

// The value and its negative.
void check(double value, Counter& counter) {
  check_one(value, counter);
  check_one(-value, counter);
}

// The value, its negative and `steps` doubles on either side of it.
void check_around(double value, int steps, Counter& counter) {
  double below = value;
  double above = value;
  for (int step = 0; step <= steps; ++step) {
    check(below, counter);
    if (step > 0) check(above, counter);
    below = std::nextafter(below, 0.0);
    above = std::nextafter(above, HUGE_VAL);
  }
}

// The hard cases, each a share of them by `part` of `parts`, so that every worker takes some.
void hard_cases(int part, int parts, std::mt19937_64& random, Counter& counter) {
  auto mine = [&](long long index) { return index % parts == part; };
  // Exact binary ties at the sixth decimal are the odd multiples of 2^-7 (a half millionth is
  // 1 / (2^7 * 5^6)): every one below 2^17 as a magnitude, then at random up to 1e12. From 1e12
  // on the 18-digit limit rounds at other places: ties there are odd multiples of 2^-1 to 2^-6.
  for (long long odd = 1; odd < (1LL << 24); odd += 2) {
    if (mine(odd / 2)) check(std::ldexp(static_cast<double>(odd), -7), counter);
  }
  for (long long i = 0; i < 4'000'000; ++i) {
    if (!mine(i)) continue;
    const std::uint64_t odd = (random() % (std::uint64_t{1} << 47)) | 1;  // times 2^-7: below 1.1e12
    check(std::ldexp(static_cast<double>(odd), -7), counter);
    const std::uint64_t large = (random() % (std::uint64_t{1} << 53)) | 1;
    check(std::ldexp(static_cast<double>(large), -1 - static_cast<int>(random() % 6)), counter);
  }
  // Every power of ten and the number half a millionth below it, which rounds up to it and adds
  // a digit; and the doubles around both.
  long long index = 0;
  for (int exponent = -8; exponent <= 308; ++exponent) {
    const double power = std::pow(10.0, exponent);
    if (mine(index++)) check_around(power, 2000, counter);
    if (exponent >= -6 && exponent <= 18 && mine(index++)) check_around(power - 5e-7, 2000, counter);
  }
  // The bounds of the quick methods: half a millionth (2^-21 and 2^-20 beside it), 10^10, 10^12,
  // 2^53 and 10^18, and the largest of the doubles.
  for (double bound : {5e-7, 0x1p-21, 0x1p-20, 1e10, 1e12, 0x1p53, 1e18, DBL_MAX}) {
    if (mine(index++)) check_around(bound, 100'000, counter);
  }
  // Every power of two and its neighbours.
  for (int exponent = -1074; exponent <= 1023; ++exponent) {
    if (mine(index++)) check_around(std::ldexp(1.0, exponent), 20, counter);
  }
  // Subnormals: the least and the largest, and at random; and the normals next to them.
  if (mine(index++)) {
    check_around(DBL_TRUE_MIN, 10'000, counter);
    check_around(DBL_MIN, 10'000, counter);
    check(0.0, counter);
  }
  for (long long i = 0; i < 1'000'000; ++i) {
    if (mine(i)) check(std::bit_cast<double>(random() & ((std::uint64_t{1} << 52) - 1)), counter);
  }
}

// Magnitudes of every decade from 1e-8 to 1e19, the exponent and sign of a rough magnitude with
// all 52 fraction bits random.
void drawing_magnitudes(std::mt19937_64& random, long long count, Counter& counter) {
  std::uniform_real_distribution<double> decade(-8.0, 19.0);
  for (long long i = 0; i < count; ++i) {
    const double rough = std::pow(10.0, decade(random));
    const std::uint64_t bits = (std::bit_cast<std::uint64_t>(rough) & ~((std::uint64_t{1} << 52) - 1)) |
                               (random() >> 12) | (random() & (std::uint64_t{1} << 63));
    check_one(std::bit_cast<double>(bits), counter);
  }
}

// Coordinates as drawings hold them: the doubles nearest to numbers of six decimals, up to 10^9.
void coordinates(std::mt19937_64& random, long long count, Counter& counter) {
  for (long long i = 0; i < count; ++i) {
    const auto millionths = static_cast<double>(random() % 1'000'000'000'000'000);
    const double value = millionths / 1e6;
    check_one((random() & 1) != 0 ? -value : value, counter);
  }
}

// The doubles nearest to the halfway points between numbers of six decimals, and one and two
// doubles on either side: the rounding decided by the last bits.
void near_halfway(std::mt19937_64& random, long long count, Counter& counter) {
  for (long long i = 0; i < count / 5; ++i) {
    // Below 2^60 millionths (1.15e12): the halfway point is exact in a long double where it has
    // 64 bits, so the quotient lies next to the double nearest it, if not always at it.
    const std::uint64_t limit = std::uint64_t{1} << (1 + random() % 60);
    const long double halfway = static_cast<long double>(random() % limit) + 0.5L;
    double value = static_cast<double>(halfway / 1e6L);
    if ((random() & 1) != 0) value = -value;
    check_one(value, counter);
    double below = value;
    double above = value;
    for (int step = 0; step < 2; ++step) {
      below = std::nextafter(below, 0.0);
      above = std::nextafter(above, value < 0 ? -HUGE_VAL : HUGE_VAL);
      check_one(below, counter);
      check_one(above, counter);
    }
  }
}

// Random bit patterns: every sign, exponent and significand, NaNs and infinities among them.
void random_patterns(std::mt19937_64& random, long long count, Counter& counter) {
  for (long long i = 0; i < count; ++i) check_one(std::bit_cast<double>(random()), counter);
}

}  // namespace

int main(int argc, char** argv) {
  CheckRun run;
  if (!read_check_run(argc, argv, "check_real_text", run)) return 2;
  const long long per_kind = run.per_kind();
  run_check_threads(run, [=](int t, std::mt19937_64& random) {
    Counter counter;
    hard_cases(t, run.threads, random, counter);
    drawing_magnitudes(random, per_kind, counter);
    coordinates(random, per_kind, counter);
    near_halfway(random, per_kind, counter);
    random_patterns(random, per_kind, counter);
  });
  std::printf("checked %lld doubles (the hard cases and about %lld million of each of four random kinds): "
              "%lld mismatches\n",
              checked.load(), run.millions, mismatches.load());
  return mismatches.load() == 0 ? 0 : 1;
}
