// The real rule on the texts of Real lines, beside std::from_chars on the same texts as the
// least a conversion of decimal text to double can cost.

#include <benchmark/benchmark.h>

#include <charconv>
#include <string>
#include <vector>

#include "bench/bench_values.h"
#include "convert/real_rule.h"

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

double rule(const char* first, const char* last) { return parse_real_rule(first, last).value; }

double from_chars(const char* first, const char* last) {
  double value = 0.0;
  std::from_chars(first, last, value);
  return value;
}

void BM_RealRule_Coordinates(benchmark::State& state) { run(state, coordinate_texts(), rule); }
void BM_RealRule_AnyMagnitude(benchmark::State& state) { run(state, any_magnitude_texts(), rule); }
void BM_RealRule_TypedForms(benchmark::State& state) { run(state, typed_texts(), rule); }
void BM_FromChars_Coordinates(benchmark::State& state) {
  run(state, coordinate_texts(), from_chars);
}
void BM_FromChars_AnyMagnitude(benchmark::State& state) {
  run(state, any_magnitude_texts(), from_chars);
}

}  // namespace

BENCHMARK(BM_RealRule_Coordinates);
BENCHMARK(BM_RealRule_AnyMagnitude);
BENCHMARK(BM_RealRule_TypedForms);
BENCHMARK(BM_FromChars_Coordinates);
BENCHMARK(BM_FromChars_AnyMagnitude);
