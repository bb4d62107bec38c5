// The ASCII output's small lines, one value at a time: code lines of both code forms through the
// emitter (into an output on /dev/null, its flushes included), and the integer value texts
// beside std::to_chars, which they stand for.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <random>
#include <vector>

#include "convert/ascii/ascii_emitter.h"
#include "convert/files/output_file.h"
#include "reports/failure_record.h"

namespace {

constexpr std::size_t COUNT = 1 << 16;

// Codes as a drawing of the 1-byte form holds them: entity codes 0 and 8, coordinates 10 to 40,
// colours and flags 62 to 70.
std::vector<std::uint16_t> one_byte_codes() {
  static constexpr std::uint16_t MIX[] = {0, 8, 10, 20, 30, 11, 21, 31, 40, 62, 66, 70, 5, 2, 1, 39, 210, 220, 230};
  std::mt19937_64 random(7);
  std::vector<std::uint16_t> codes(COUNT);
  for (std::uint16_t& code : codes) code = MIX[random() % std::size(MIX)];
  return codes;
}

// The 2-byte form's: the same with subclass markers, handles, owners and extended data.
std::vector<std::uint16_t> two_byte_codes() {
  static constexpr std::uint16_t MIX[] = {0,   5,   8,   10,  20,  30,   11,   21,   31,   100,  100,  330,
                                          360, 370, 390, 62,  70,  90,   1001, 1000, 1010, 1020, 1030, 1040,
                                          1070, 1071, 102, 160, 290, 310, 420, 440, 1004, 999, 2000, 65535};
  std::mt19937_64 random(8);
  std::vector<std::uint16_t> codes(COUNT);
  for (std::uint16_t& code : codes) code = MIX[random() % std::size(MIX)];
  return codes;
}

struct NullOutput {
  FailureRecord failures;
  WriteFailureReport report{"write failed", 1, 2, "", 0};
  OutputFile out{failures, report};
  int fd = ::open("/dev/null", O_WRONLY);
  NullOutput() { out.use_descriptor(fd); }
  ~NullOutput() { ::close(fd); }
};

void run_codes(benchmark::State& state, const std::vector<std::uint16_t>& codes) {
  NullOutput sink;
  for (auto _ : state) {
    for (std::uint16_t code : codes) emit_ascii_code_line(sink.out, code);
    sink.out.flush();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(codes.size()) * state.iterations());
}

void BM_CodeLine_OneByteForm(benchmark::State& state) { run_codes(state, one_byte_codes()); }
void BM_CodeLine_TwoByteForm(benchmark::State& state) { run_codes(state, two_byte_codes()); }

// Integers as drawings hold them: mostly flags, colours and counts of one to three digits, some
// handles and negative values, a few of every length the type has.
template <typename Stored>
std::vector<Stored> integer_values() {
  std::mt19937_64 random(9);
  std::vector<Stored> values(COUNT);
  for (Stored& v : values) {
    const std::uint64_t pick = random() % 16;
    if (pick < 10) {
      v = static_cast<Stored>(random() % 300);
    } else if (pick < 12) {
      v = static_cast<Stored>(-static_cast<std::int64_t>(random() % 1000));
    } else {
      v = static_cast<Stored>(random());
    }
  }
  return values;
}

template <typename Stored, typename Write>
void run_integers(benchmark::State& state, Write write) {
  const std::vector<Stored> values = integer_values<Stored>();
  char out[64];
  std::int64_t bytes = 0;
  for (auto _ : state) {
    for (const Stored& v : values) {
      bytes += write(&v, out) - out;
      benchmark::DoNotOptimize(out);
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(values.size()) * state.iterations());
  state.SetBytesProcessed(bytes);
}

template <typename Stored>
char* to_chars_value(const void* value, char* at) {
  Stored number;
  std::memcpy(&number, value, sizeof number);
  return std::to_chars(at, at + 20, number).ptr;
}

void BM_Integer16(benchmark::State& state) { run_integers<std::int16_t>(state, write_decimal_value<std::int16_t>); }
void BM_Integer32(benchmark::State& state) { run_integers<std::int32_t>(state, write_decimal_value<std::int32_t>); }
void BM_Integer64(benchmark::State& state) { run_integers<std::int64_t>(state, write_decimal_value<std::int64_t>); }
void BM_Boolean(benchmark::State& state) { run_integers<std::uint8_t>(state, write_decimal_value<std::uint8_t>); }
void BM_ToChars16(benchmark::State& state) { run_integers<std::int16_t>(state, to_chars_value<std::int16_t>); }
void BM_ToChars32(benchmark::State& state) { run_integers<std::int32_t>(state, to_chars_value<std::int32_t>); }
void BM_ToChars64(benchmark::State& state) { run_integers<std::int64_t>(state, to_chars_value<std::int64_t>); }
void BM_ToCharsBoolean(benchmark::State& state) { run_integers<std::uint8_t>(state, to_chars_value<std::uint8_t>); }

}  // namespace

BENCHMARK(BM_CodeLine_OneByteForm);
BENCHMARK(BM_CodeLine_TwoByteForm);
BENCHMARK(BM_Integer16);
BENCHMARK(BM_Integer32);
BENCHMARK(BM_Integer64);
BENCHMARK(BM_Boolean);
BENCHMARK(BM_ToChars16);
BENCHMARK(BM_ToChars32);
BENCHMARK(BM_ToChars64);
BENCHMARK(BM_ToCharsBoolean);
