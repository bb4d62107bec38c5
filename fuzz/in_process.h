#pragma once
// Runs the conversions inside the fuzzer's process: files in memory, and fatal reports handed
// back as exceptions instead of ending the process.

#include <cerrno>
#include <cstdint>
#include <string>
#include <string_view>

#include "convert/conversion/conversion_record.h"
#include "reports/failure_record.h"
#include "reports/fatal_report.h"
#include "tests/support/reference_conversion.h"

// A file that lives in memory (a memfd) and that a conversion opens by name like any other.
class MemoryFile {
 public:
  explicit MemoryFile(const char* label);
  ~MemoryFile();
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  const char* name() const { return name_.c_str(); }
  void assign(std::string_view bytes);
  std::string contents() const;

 private:
  int fd_ = -1;
  std::string name_;  // /proc/self/fd/N
};

// How one conversion ended.
struct ConversionOutcome {
  bool completed = false;
  Report report{};  // when not completed
};

using ConversionFunction = void (*)(const char* input_name, const char* output_name, ConversionRecord& conversion);

// The condition a run starts with: none, as every conversion has a failure record of its own,
// so that no condition of an earlier run can be named in its report.
inline constexpr int CONDITION_BEFORE_THE_RUN = 0;

// Runs one conversion on a new record of `settings` whose failure record throws, reports caught.
ConversionOutcome run_conversion(ConversionFunction conversion, const MemoryFile& input, const MemoryFile& output,
                                 const ConversionSettings& settings = {});

// Writes what was expected and what happened to standard error and aborts, so that the fuzzer
// keeps the input.
[[noreturn]] void report_mismatch(const char* what, std::string_view expected, std::string_view actual);

// A few bytes around the first difference, escaped.
std::string describe_difference(std::string_view expected, std::string_view actual);

// Aborts unless the conversion ended as expected: completed, or with the expected report (its
// message, code, position and recorded condition), and with the expected output bytes.
void check_outcome(const char* what, const ExpectedConversion& expected, const ConversionOutcome& outcome,
                   const std::string& output);
