/*
 * Runs a conversion inside the fuzzer's own process, on files held in memory, and compares its
 * result with the expected one. A caller assigns the input bytes to one MemoryFile and empties
 * another, lets run_conversion work on both by name, then hands the outcome and the output's
 * contents to check_outcome. A mismatch prints both sides around the first difference and aborts,
 * which is how the fuzzer learns of it.
 */
#include "fuzz/in_process.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <sys/mman.h>
#include <unistd.h>


namespace {

std::string escaped(std::string_view bytes) {
  std::string text;
  for (char c : bytes) {
    const auto u = static_cast<unsigned char>(c);
    // The backslash is escaped too (as \x5c), so an escape in the text can't be mistaken for
    // literal input.
    if (u >= 0x20 && u < 0x7f && c != '\\') {
      text += c;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", u);
      text += hex;
    }
  }
  return text;
}

}  // namespace

MemoryFile::MemoryFile(const char* label) {
  fd_ = ::memfd_create(label, MFD_CLOEXEC);
  if (fd_ < 0) throw std::runtime_error("memfd_create failed");
  // Opening this path reaches the same memory file, but only while fd_ stays open in this process.
  name_ = "/proc/self/fd/" + std::to_string(fd_);
}

MemoryFile::~MemoryFile() { ::close(fd_); }

void MemoryFile::assign(std::string_view bytes) {
  // Without emptying the file first, a shorter input would keep the tail of the previous one.
  if (::ftruncate(fd_, 0) != 0) std::abort();
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (n <= 0) std::abort();
    done += static_cast<std::size_t>(n);
  }
}

std::string MemoryFile::contents() const {
  std::string bytes;
  char chunk[65536];
  for (off_t at = 0;;) {
    ssize_t n = ::pread(fd_, chunk, sizeof chunk, at);
    if (n < 0) std::abort();
    if (n == 0) return bytes;
    bytes.append(chunk, static_cast<std::size_t>(n));
    at += n;
  }
}

ConversionOutcome run_conversion(ConversionFunction conversion, const MemoryFile& input, const MemoryFile& output,
                                 const ConversionSettings& settings) {
  ConversionRecord record(settings);
  ConversionOutcome outcome;
  try {
    conversion(input.name(), output.name(), record);
    outcome.completed = true;
  } catch (const ReportedFailure& reported) {
    // A completed run leaves the report as it was initialised; exceptions of other types pass
    // through to the caller.
    outcome.report = reported.report();
  }
  return outcome;
}

std::string describe_difference(std::string_view expected, std::string_view actual) {
  std::size_t at = 0;
  while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
  // Starts up to 16 bytes early for context: a difference at 20 shows bytes 4 to 51. As `from`
  // never exceeds either size, substr can't throw.
  const std::size_t from = at > 16 ? at - 16 : 0;
  return "sizes " + std::to_string(expected.size()) + " and " + std::to_string(actual.size()) +
         ", first difference at " + std::to_string(at) + "\n  expected: " + escaped(expected.substr(from, 48)) +
         "\n  actual:   " + escaped(actual.substr(from, 48));
}

void report_mismatch(const char* what, std::string_view expected, std::string_view actual) {
  std::fprintf(stderr, "\nMISMATCH in %s: %s\n", what, describe_difference(expected, actual).c_str());
  std::abort();
}

void check_outcome(const char* what, const ExpectedConversion& expected, const ConversionOutcome& outcome,
                   const std::string& output) {
  auto summary = [](bool completed, bool plain, std::string_view message, int code, std::int64_t position, int condition) {
    // Two completed runs compare equal here whatever their report fields hold.
    if (completed) return std::string("completed");
    return std::string(plain ? "plain " : "") + "report \"" + std::string(message) + "\" code " + std::to_string(code) +
           " position " + std::to_string(position) + " condition " + std::to_string(condition);
  };
  const int condition = expected.out_of_range ? ERANGE : CONDITION_BEFORE_THE_RUN;
  const std::string wanted = summary(expected.completed, false, expected.message, expected.code, expected.position, condition);
  const Report& r = outcome.report;
  const std::string got = summary(outcome.completed, r.plain, r.message, r.code, r.position, r.system_error);
  if (wanted != got) report_mismatch(what, wanted, got);
  // Checked after a failure as well: the bytes written before the report must match too.
  if (output != expected.output) report_mismatch(what, expected.output, output);
}
