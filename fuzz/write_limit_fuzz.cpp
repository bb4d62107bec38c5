// Both conversions under a file-size limit that falls anywhere in their output: the report
// names the item holding the first byte that did not reach the file (29/30 for kestrel's code
// byte or value, 16/17 for ospreys' code or value line), at the bytes that did, and the file
// holds exactly those bytes, as writing each item at once would have left it; a failure of the
// sentinel alone is not reported, and a write failure comes before any later read failure.
//
// The first byte picks the conversion (bit 0: ospreys, whose input then gets a valid sentinel in
// front) and the next two the limit, as a share of the output the conversion would write. Each
// run is a child process, since the limit holds for the whole process.

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "convert/conversion/ascii_to_binary.h"
#include "convert/conversion/binary_to_ascii.h"
#include "convert/release_forms/group_encoding.h"
#include "fuzz/in_process.h"

namespace {

// What a limit of `limit` bytes makes of a conversion that would otherwise end as `expected`.
ExpectedConversion under_limit(ExpectedConversion expected, std::size_t limit, bool to_ascii) {
  if (expected.output.size() <= limit) return expected;
  std::size_t failing = limit;
  while (failing < expected.items.size() && expected.items[failing] == 'H') ++failing;  // not reported
  expected.output.resize(limit);
  if (failing == expected.items.size()) return expected;  // nothing after the sentinel was written
  expected.completed = false;
  expected.message = to_ascii ? "Unable to flush buffer" : "Unable to write dxf.";
  const bool in_code = expected.items[failing] == 'C';
  expected.code = static_cast<std::int16_t>(to_ascii ? (in_code ? 16 : 17) : (in_code ? 29 : 30));
  expected.position = -static_cast<std::int64_t>(limit);
  expected.out_of_range = false;
  return expected;
}

struct ChildOutcome {
  bool completed;
  bool plain;
  std::int16_t code;
  std::int64_t position;
  int system_error;
};

// Runs the conversion in a child under the limit and hands its outcome back through a pipe.
ChildOutcome run_limited(ConversionFunction conversion, const MemoryFile& input, const MemoryFile& output,
                         std::size_t limit) {
  int channel[2];
  if (::pipe(channel) != 0) std::abort();
  const pid_t child = ::fork();
  if (child < 0) std::abort();
  if (child == 0) {
    ::close(channel[0]);
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit fsize{static_cast<rlim_t>(limit), RLIM_INFINITY};
    ::setrlimit(RLIMIT_FSIZE, &fsize);
    const ConversionOutcome outcome = run_conversion(conversion, input, output);
    const ChildOutcome result{outcome.completed, outcome.report.plain, outcome.report.code, outcome.report.position,
                              outcome.report.system_error};
    if (::write(channel[1], &result, sizeof result) != sizeof result) ::_exit(3);
    ::_exit(0);
  }
  ::close(channel[1]);
  // The fuzzer's own timer interrupts a wait, so reads and the wait are taken up again.
  ChildOutcome result{};
  std::size_t got = 0;
  while (got < sizeof result) {
    const ssize_t n = ::read(channel[0], reinterpret_cast<char*>(&result) + got, sizeof result - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(channel[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (got != sizeof result || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "\nthe limited conversion did not end normally (status %d)\n", status);
    std::abort();
  }
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static MemoryFile input("limited-in");
  static MemoryFile output("limited-out");
  if (size < 3) return 0;
  const bool to_ascii = (data[0] & 1) != 0;
  const unsigned share = data[1] | data[2] << 8;
  std::string bytes = to_ascii ? std::string(BINARY_SENTINEL, BINARY_SENTINEL_SIZE) : std::string();
  bytes.append(reinterpret_cast<const char*>(data + 3), size - 3);

  const ExpectedConversion unlimited = to_ascii ? expected_binary_to_ascii(bytes) : expected_ascii_to_binary(bytes);
  const std::size_t limit = unlimited.output.size() * share / 65535;
  const ExpectedConversion expected = under_limit(unlimited, limit, to_ascii);

  input.assign(bytes);
  output.assign("");
  const ChildOutcome got = run_limited(to_ascii ? ConversionFunction{convert_binary_to_ascii} : ConversionFunction{convert_ascii_to_binary}, input, output, limit);
  // Once a write has failed, even the sentinel's that is not reported by itself, a report shows
  // "File too large": a real that is read (one of the groups held back while the release is
  // recognised included) is written before any report, and that write fails after it.
  const bool write_failed = unlimited.output.size() > limit;
  const int condition = write_failed ? EFBIG : expected.out_of_range ? ERANGE : CONDITION_BEFORE_THE_RUN;
  auto summary = [](bool completed, bool plain, int code, std::int64_t position, int condition) {
    if (completed) return std::string("completed");
    return std::string(plain ? "plain " : "") + "report " + std::to_string(code) + " at " + std::to_string(position) +
           " condition " + std::to_string(condition);
  };
  const std::string want = summary(expected.completed, false, expected.code, expected.position, condition);
  const std::string have = summary(got.completed, got.plain, got.code, got.position, got.system_error);
  const char* what = to_ascii ? "binary to ascii under a limit" : "ascii to binary under a limit";
  if (want != have) report_mismatch(what, want, have);
  const std::string written = output.contents();
  if (written != expected.output) report_mismatch(what, expected.output, written);
  return 0;
}
