// The ASCII line reader over a drawing in the page cache: lines, whole groups with their
// numbers converted, and whole groups converted into binary in memory.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/bench_values.h"
#include "convert/loops/ascii_groups.h"
#include "convert/ascii/ascii_reader.h"
#include "convert/files/input_file.h"
#include "convert/files/output_file.h"
#include "convert/ascii/text_input.h"
#include "reports/failure_record.h"

namespace {

constexpr std::size_t DRAWING_BYTES = 16 << 20;

// A temporary file holding an ASCII drawing, removed at the end of the benchmark run.
class DrawingFile {
 public:
  explicit DrawingFile(bool crlf) : size_(0) {
    char name[] = "/tmp/line_reader_bench_XXXXXX";
    const int fd = ::mkstemp(name);
    if (fd < 0) std::abort();
    name_ = name;
    const std::string text = ascii_drawing_text(DRAWING_BYTES, crlf);
    size_ = text.size();
    for (std::size_t done = 0; done < text.size();) {
      const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
      if (n <= 0) std::abort();
      done += static_cast<std::size_t>(n);
    }
    ::close(fd);
  }
  ~DrawingFile() { ::unlink(name_.c_str()); }
  DrawingFile(const DrawingFile&) = delete;
  DrawingFile& operator=(const DrawingFile&) = delete;

  const char* name() const { return name_.c_str(); }
  std::size_t size() const { return size_; }

 private:
  std::string name_;
  std::size_t size_;
};

void read_lines(benchmark::State& state, bool crlf) {
  const DrawingFile drawing(crlf);
  std::int64_t lines = 0;
  for (auto _ : state) {
    InputFile file;
    if (!file.open(drawing.name())) std::abort();
    TextInput input(file);
    char* text = nullptr;
    std::size_t size = 0;
    while (input.read_line(text, size)) {
      benchmark::DoNotOptimize(text);
      ++lines;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(drawing.size()) * state.iterations());
  state.SetItemsProcessed(lines);
}

void BM_ReadLines_CrLf(benchmark::State& state) { read_lines(state, true); }
void BM_ReadLines_Lf(benchmark::State& state) { read_lines(state, false); }

// Whole groups: two lines, trimming, the code and the value converted.
void BM_ReadAsciiGroups(benchmark::State& state) {
  const DrawingFile drawing(true);
  std::int64_t groups = 0;
  for (auto _ : state) {
    AsciiReader reader;
    if (!reader.file.open(drawing.name())) std::abort();
    GroupRecord record;
    while (!reader.input.at_end()) {
      read_ascii_group(record, reader);
      benchmark::DoNotOptimize(record.value);
      ++groups;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(drawing.size()) * state.iterations());
  state.SetItemsProcessed(groups);
}

// The conversion's loop: groups read from their lines where the first pass finds them and
// written as binary, here into memory.
void BM_ConvertAsciiGroups(benchmark::State& state) {
  const DrawingFile drawing(true);
  std::string output;
  for (auto _ : state) {
    FailureRecord failures;
    AsciiReader reader;
    reader.file.report_to(failures);
    if (!reader.file.open(drawing.name())) std::abort();
    OutputFile out(failures, BINARY_WRITE_FAILURE);
    output.clear();
    out.collect_into(&output);
    convert_ascii_groups<ReleaseForm::Release10>(reader, out, GroupsUntil::InputEnd);
    out.flush();
    benchmark::DoNotOptimize(output.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(drawing.size()) * state.iterations());
}

}  // namespace

BENCHMARK(BM_ReadLines_CrLf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLines_Lf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAsciiGroups)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertAsciiGroups)->Unit(benchmark::kMillisecond);
