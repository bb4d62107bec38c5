// The first pass of the ASCII reader, each kernel over the same drawing text in memory: MB/s of
// text marked, 4 KiB at a time as the reader marks it.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/bench_values.h"
#include "convert/ascii/line_stops.h"

namespace {

constexpr std::size_t TEXT_BYTES = 1 << 20;
constexpr std::size_t PART = 4096;

void mark_with(benchmark::State& state, LineStopKernel kernel) {
  static const std::string text = ascii_drawing_text(TEXT_BYTES, true);
  std::vector<std::uint64_t> marks(line_stop_words(PART));
  for (auto _ : state) {
    for (std::size_t at = 0; at + PART <= text.size(); at += PART) {
      kernel(text.data() + at, PART, marks.data());
      benchmark::DoNotOptimize(marks.data());
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(text.size() / PART * PART) * state.iterations());
}

const bool REGISTERED = [] {
  for (const NamedLineStopKernel& k : line_stop_kernels()) {
    benchmark::RegisterBenchmark((std::string("BM_LineStops_") + k.name).c_str(), mark_with, k.kernel);
  }
  return true;
}();

}  // namespace
