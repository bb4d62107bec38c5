// The six-decimal real text, fast and exact methods, beside std::to_chars with six fixed
// decimals as the least a double-to-text conversion can cost; and the shortest real text beside
// std::to_chars's shortest form, which it stands for.

#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <vector>

#include "bench/bench_values.h"
#include "convert/numbers/real_text.h"
#include "convert/numbers/shortest_real_text.h"

namespace {

// Times several ways of turning a double into text over the same sets of 65536 values. Each value
// set is built once and kept, and each benchmark hands one set and one formatter to `run`, which
// formats every value into a single reused buffer and adds up the lengths. Formatters that return
// an end pointer get a small wrapper that turns it into a length, so all fit the same loop.
constexpr std::size_t COUNT = 1 << 16;

// `format` must write at `out` and return the number of characters written, not a pointer.
template <typename Format>
void run(benchmark::State& state, const std::vector<double>& values, Format format) {
  // Each value overwrites the last one's text, so REAL_TEXT_MAX has to hold the longest single
  // text, not a sum.
  char out[REAL_TEXT_MAX];
  std::int64_t bytes = 0;
  for (auto _ : state) {
    for (double v : values) {
      bytes += static_cast<std::int64_t>(format(v, out));
      // Makes the buffer count as used; without it the compiler could drop the writes and leave
      // only the lengths.
      benchmark::DoNotOptimize(out);
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(values.size()) * state.iterations());
  // `bytes` has already grown through every iteration, so unlike the item count it is not
  // multiplied by `iterations()`.
  state.SetBytesProcessed(bytes);
}

// The set is built on the first call, while the arguments of `run` are evaluated, so its cost
// stays out of the timed loop. Later benchmarks get the same vector.
const std::vector<double>& coordinates() {
  static const std::vector<double> values = coordinate_values(COUNT);
  return values;
}

const std::vector<double>& any_magnitudes() {
  static const std::vector<double> values = any_magnitude_values(COUNT);
  return values;
}

// Reals as a release-10 drawing holds them, in no order: zeros and small values such as
// bulges and scales of one digit before the point, a few of two to four, and site
// coordinates of five.
const std::vector<double>& drawing_reals() {
  static const std::vector<double> values = [] {
    const std::vector<double> coordinates = coordinate_values(COUNT);
    const std::vector<double> any = any_magnitude_values(COUNT);
    std::vector<double> mix(COUNT);
    for (std::size_t i = 0; i < COUNT; ++i) {
      // Multiplying and shifting scatters the kinds without a random generator, so the mix is the
      // same in every run: i = 0 gives pick 0, a zero; i = 1 gives 20737779 % 20 = 19, a
      // coordinate.
      const std::size_t pick = (i * 2654435761u >> 7) % 20;
      // Of 20 picks, 6 give zero, 3 a magnitude below 1, 2 one below 1000 and 9 a coordinate.
      // `fmod` keeps the sign, so -1234.5 becomes -234.5.
      mix[i] = pick < 6 ? 0.0 : pick < 9 ? std::fmod(any[i], 1.0) : pick < 11 ? std::fmod(any[i], 1000.0) : coordinates[i];
    }
    return mix;
  }();
  return values;
}

const std::vector<double>& larges() {
  static const std::vector<double> values = large_values(COUNT);
  return values;
}

// 1234.5 becomes 1234.500000, so 11 is returned. A text that did not fit would count as
// REAL_TEXT_MAX characters, as `ptr` is then the buffer's end.
std::size_t fixed_six(double value, char* out) {
  return static_cast<std::size_t>(
      std::to_chars(out, out + REAL_TEXT_MAX, value, std::chars_format::fixed, 6).ptr - out);
}

void BM_RealText_Coordinates(benchmark::State& state) {
  run(state, coordinates(), format_real_text);
}
void BM_RealText_AnyMagnitude(benchmark::State& state) {
  run(state, any_magnitudes(), format_real_text);
}
void BM_RealText_DrawingMix(benchmark::State& state) { run(state, drawing_reals(), format_real_text); }
// The inline writer the release-10 emitter calls, on the same values.
std::size_t write_real_text_length(double value, char* out) {
  return static_cast<std::size_t>(write_real_text(value, out) - out);
}
void BM_RealTextInline_Coordinates(benchmark::State& state) { run(state, coordinates(), write_real_text_length); }
void BM_RealTextInline_DrawingMix(benchmark::State& state) { run(state, drawing_reals(), write_real_text_length); }
// From 1e12 to 1e18, where the 18-digit limit shapes the text and the scaled integer still fits a word.
const std::vector<double>& eighteen_digit_values() {
  static const std::vector<double> values = [] {
    std::vector<double> mix = large_values(COUNT);
    // Folds the decimal exponent into 0 to 6 and keeps the leading digits: 1e20 has logarithm 20,
    // 20 mod 6 is 2, and the result is about 1e14. The values must be at least 1, since a negative
    // logarithm would land below 1e12.
    for (double& v : mix) v = 1e12 * std::pow(10.0, std::fmod(std::log10(v), 6.0));
    return mix;
  }();
  return values;
}
void BM_RealText_EighteenDigits(benchmark::State& state) { run(state, eighteen_digit_values(), format_real_text); }
void BM_RealText_Large(benchmark::State& state) { run(state, larges(), format_real_text); }
void BM_RealTextExact_Coordinates(benchmark::State& state) {
  run(state, coordinates(), format_real_text_exact);
}
void BM_RealTextExact_AnyMagnitude(benchmark::State& state) {
  run(state, any_magnitudes(), format_real_text_exact);
}
void BM_ToCharsFixed6_Coordinates(benchmark::State& state) { run(state, coordinates(), fixed_six); }
void BM_ToCharsFixed6_AnyMagnitude(benchmark::State& state) {
  run(state, any_magnitudes(), fixed_six);
}

// Without a format or precision, `to_chars` writes the fewest characters that read back as the
// same double, in fixed or scientific form.
std::size_t to_chars_shortest(double value, char* out) {
  return static_cast<std::size_t>(std::to_chars(out, out + REAL_TEXT_MAX, value).ptr - out);
}

void BM_ShortestRealText_Coordinates(benchmark::State& state) {
  run(state, coordinates(), format_shortest_real_text);
}
void BM_ShortestRealText_AnyMagnitude(benchmark::State& state) {
  run(state, any_magnitudes(), format_shortest_real_text);
}
std::size_t write_shortest_real_text_length(double value, char* out) {
  return static_cast<std::size_t>(write_shortest_real_text(value, out) - out);
}
void BM_ShortestRealTextInline_Coordinates(benchmark::State& state) {
  run(state, coordinates(), write_shortest_real_text_length);
}
void BM_ShortestRealTextInline_AnyMagnitude(benchmark::State& state) {
  run(state, any_magnitudes(), write_shortest_real_text_length);
}
void BM_ToCharsShortest_Coordinates(benchmark::State& state) { run(state, coordinates(), to_chars_shortest); }
void BM_ToCharsShortest_AnyMagnitude(benchmark::State& state) {
  run(state, any_magnitudes(), to_chars_shortest);
}

}  // namespace

BENCHMARK(BM_RealText_Coordinates);
BENCHMARK(BM_RealText_AnyMagnitude);
BENCHMARK(BM_RealText_DrawingMix);
BENCHMARK(BM_RealTextInline_Coordinates);
BENCHMARK(BM_RealTextInline_DrawingMix);
BENCHMARK(BM_RealText_EighteenDigits);
BENCHMARK(BM_RealText_Large);
BENCHMARK(BM_RealTextExact_Coordinates);
BENCHMARK(BM_RealTextExact_AnyMagnitude);
BENCHMARK(BM_ToCharsFixed6_Coordinates);
BENCHMARK(BM_ToCharsFixed6_AnyMagnitude);
BENCHMARK(BM_ShortestRealText_Coordinates);
BENCHMARK(BM_ShortestRealText_AnyMagnitude);
BENCHMARK(BM_ShortestRealTextInline_Coordinates);
BENCHMARK(BM_ShortestRealTextInline_AnyMagnitude);
BENCHMARK(BM_ToCharsShortest_Coordinates);
BENCHMARK(BM_ToCharsShortest_AnyMagnitude);
