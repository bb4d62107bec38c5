// The real rule on the texts of Real lines, beside std::from_chars on the same texts as the
// least a conversion of decimal text to double can cost: the six-decimal texts of the binary-to-
// ASCII conversion, hand-typed forms, and the full-precision texts (16 and 17 significant
// digits) of later releases, which the 64-bit mantissa method rounds.

#include <benchmark/benchmark.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_values.h"
#include "convert/numbers/real_rule.h"

namespace {

constexpr std::size_t COUNT = 1 << 16;

std::size_t total_size(const std::vector<std::string>& texts) {
  std::size_t size = 0;
  for (const std::string& t : texts) size += t.size();
  return size;
}

template <typename Parse>
void run(benchmark::State& state, const std::vector<std::string>& texts, Parse parse) {
  for (auto _ : state) {
    for (const std::string& t : texts)
      benchmark::DoNotOptimize(parse(t.data(), t.data() + t.size()));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(texts.size()) * state.iterations());
  state.SetBytesProcessed(static_cast<std::int64_t>(total_size(texts)) * state.iterations());
}

const std::vector<std::string>& coordinate_texts() {
  static const std::vector<std::string> texts = real_texts(coordinate_values(COUNT));
  return texts;
}

const std::vector<std::string>& any_magnitude_texts() {
  static const std::vector<std::string> texts = real_texts(any_magnitude_values(COUNT));
  return texts;
}

// Hand-typed forms: exponents, signs, no leading digit, more than 18 digits.
const std::vector<std::string>& typed_texts() {
  static const std::vector<std::string> texts = [] {
    const std::vector<std::string> forms = {
        "1.5",  "-.5E1", "2.5e-06", "+1e9", "0.000001", "  42", "123456789012345678901234",
        "-0.0", "7.",    "1E+2"};
    std::vector<std::string> out;
    for (std::size_t i = 0; i < COUNT; ++i) out.push_back(forms[i % forms.size()]);
    return out;
  }();
  return texts;
}

// The shortest texts that read back as the same double, as later releases write their reals:
// mostly 16 and 17 significant digits (1234.5678901234567, 0.30000000000000004).
const std::vector<std::string>& shortest_texts() {
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> out;
    for (double v : any_magnitude_values(COUNT)) {
      char text[64];
      out.emplace_back(text, std::to_chars(text, text + sizeof text, v).ptr);
    }
    return out;
  }();
  return texts;
}

// 17 significant digits in scientific form for doubles of every magnitude, subnormals included:
// the random bits of a double with the sign and every exponent.
const std::vector<std::string>& seventeen_digit_texts() {
  static const std::vector<std::string> texts = [] {
    std::mt19937_64 random(2024);
    std::vector<std::string> out;
    while (out.size() < COUNT) {
      const double v = std::bit_cast<double>(random());
      if (!std::isfinite(v)) continue;
      char text[64];
      char* const end =
          std::to_chars(text, text + sizeof text, v, std::chars_format::scientific, 16).ptr;
      out.emplace_back(text, end);
    }
    return out;
  }();
  return texts;
}

double rule(const char* first, const char* last) { return parse_real_rule(first, last).value; }

double from_chars(const char* first, const char* last) {
  double value = 0.0;
  std::from_chars(first, last, value);
  return value;
}

void BM_RealRule_Coordinates(benchmark::State& state) { run(state, coordinate_texts(), rule); }
void BM_RealRule_AnyMagnitude(benchmark::State& state) { run(state, any_magnitude_texts(), rule); }
void BM_RealRule_TypedForms(benchmark::State& state) { run(state, typed_texts(), rule); }
void BM_RealRule_Shortest(benchmark::State& state) { run(state, shortest_texts(), rule); }
void BM_RealRule_SeventeenDigits(benchmark::State& state) {
  run(state, seventeen_digit_texts(), rule);
}
void BM_FromChars_Coordinates(benchmark::State& state) {
  run(state, coordinate_texts(), from_chars);
}
void BM_FromChars_AnyMagnitude(benchmark::State& state) {
  run(state, any_magnitude_texts(), from_chars);
}
void BM_FromChars_Shortest(benchmark::State& state) { run(state, shortest_texts(), from_chars); }
void BM_FromChars_SeventeenDigits(benchmark::State& state) {
  run(state, seventeen_digit_texts(), from_chars);
}

}  // namespace

BENCHMARK(BM_RealRule_Coordinates);
BENCHMARK(BM_RealRule_AnyMagnitude);
BENCHMARK(BM_RealRule_TypedForms);
BENCHMARK(BM_RealRule_Shortest);
BENCHMARK(BM_RealRule_SeventeenDigits);
BENCHMARK(BM_FromChars_Coordinates);
BENCHMARK(BM_FromChars_AnyMagnitude);
BENCHMARK(BM_FromChars_Shortest);
BENCHMARK(BM_FromChars_SeventeenDigits);
