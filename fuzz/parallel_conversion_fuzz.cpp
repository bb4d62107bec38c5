// Arbitrary bytes converted twice, on one thread and through the parallel pipeline with tiny
// jobs on two workers: both conversions must end alike (completed, or with the same report,
// position and recorded condition) and leave the same output bytes.
//
// The first byte chooses the direction (bit 0: binary to ASCII), whether the binary sentinel is
// put in front of the rest (bit 1), how far a value may run on past a job before the pipeline
// hands it to one thread (bits 2-3: never within the input, 0 bytes, one job, four jobs) and
// how many of the last 8 binary jobs' guessed starts may be wrong before it does (bits 4-5:
// never, 2, 1, 0); the second, the jobs' size (1 to 64 bytes) and whether binary ends are
// guessed anywhere (bit 6), and whether the ASCII splitter reads a job in parts of a third of
// it (bit 7).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "convert/conversion/ascii_to_binary.h"
#include "convert/loops/binary_groups.h"
#include "convert/conversion/binary_to_ascii.h"
#include "convert/pipeline/parallel_pipeline.h"
#include "fuzz/in_process.h"

namespace {

std::string describe(const ConversionOutcome& outcome) {
  if (outcome.completed) return "completed";
  const Report& r = outcome.report;
  return std::string(r.plain ? "plain " : "") + "report \"" + r.message + "\" code " + std::to_string(r.code) +
         " position " + std::to_string(r.position) + " condition " + std::to_string(r.system_error);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  static MemoryFile input("in");
  static MemoryFile sequential_output("sequential-out");
  static MemoryFile parallel_output("parallel-out");
  const bool to_ascii = (data[0] & 1) != 0;
  std::string bytes((data[0] & 2) != 0 ? std::string(BINARY_SENTINEL, BINARY_SENTINEL_SIZE) : std::string());
  bytes.append(reinterpret_cast<const char*>(data + 2), size - 2);
  input.assign(bytes);
  const ConversionFunction conversion = to_ascii ? ConversionFunction{convert_binary_to_ascii} : ConversionFunction{convert_ascii_to_binary};

  PipelineSettings settings;
  settings.min_input = INT64_MAX;
  sequential_output.assign("");
  const ConversionOutcome sequential = run_conversion(conversion, input, sequential_output, {.pipeline = settings});

  settings.min_input = 0;
  settings.workers = 2;
  settings.job_bytes = 1 + data[1] % 64;
  settings.guess_window = (data[1] & 64) != 0 ? 0 : 4096;  // binary ends guessed anywhere, or walked from the start
  if ((data[1] & 128) != 0) settings.ascii_read_bytes = 1 + settings.job_bytes / 3;  // a job read in several parts
  settings.max_jobs_in_flight = 4;
  const std::size_t longest[] = {settings.longest_split_value, 0, settings.job_bytes, 4 * settings.job_bytes};
  settings.longest_split_value = longest[data[0] >> 2 & 3];
  const std::size_t misguesses[] = {9, 2, 1, 0};
  settings.misguesses_to_hand_back = misguesses[data[0] >> 4 & 3];
  parallel_output.assign("");
  const ConversionOutcome parallel = run_conversion(conversion, input, parallel_output, {.pipeline = settings});

  if (describe(parallel) != describe(sequential)) report_mismatch("the outcome", describe(sequential), describe(parallel));
  const std::string expected = sequential_output.contents();
  const std::string actual = parallel_output.contents();
  if (actual != expected) report_mismatch("the output", expected, actual);
  return 0;
}
