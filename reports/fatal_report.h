#pragma once
// Fatal failure reports: every failure of the conversions and of the drawing writer ends here.
//
// The operation that meets a failure sets its record's position (where it has one) and calls
// fatal_error or fatal_error_plain with that record; neither returns. Before the report is
// made, the output still waiting in the record's buffers is written out, so that each file
// holds exactly what writing every item at once would have left; if that write fails, its own
// report is made instead, since unbuffered writing would have failed there first. The record's
// mode then decides whether the report ends the process or is thrown to the caller.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "reports/failure_mode.h"

struct FailureRecord;  // reports/failure_record.h

// One report as it is printed.
struct FatalReport {
  bool plain = false;         // fatal_error_plain: no position line and no system error line
  std::string message;
  std::int16_t code = 0;
  std::int64_t position = 0;  // the record's position at the time of the report
  int system_error = 0;       // the record's last failing condition
};

// The one exception that a report in FailureMode::Throw raises. The outputs of its record are
// written out and closed by then. It is a plain value, not a std::exception: catch it by its
// own name. (Nothing about it is looked up at run time, so taking it needs no resource, not even
// a free descriptor, which a report of "Too many open files" may not have; the dynamic-type
// checks of the undefined-behaviour sanitizer need one.)
class ReportedFailure {
 public:
  explicit ReportedFailure(FatalReport report) : report_(std::move(report)) {}
  const FatalReport& report() const noexcept { return report_; }
  // The message, as std::exception::what would give it.
  const char* what() const noexcept { return report_.message.c_str(); }

 private:
  FatalReport report_;
};

// The bytes a report writes to standard output, and to standard error (empty when plain).
std::string report_stdout_text(const FatalReport& report);
std::string report_stderr_text(const FatalReport& report);

// Prints the report as the programs do and ends the process with status 1.
[[noreturn]] void end_process_with_report(const FatalReport& report);
// The same with the part for standard output written to `out_fd` instead.
[[noreturn]] void end_process_with_report(const FatalReport& report, int out_fd);

// "\n%s  %d\n", the position line when the record's position is not 0, then
// "Dos error : %s\n" on standard error.
[[noreturn]] void fatal_error(FailureRecord& failures, std::string_view message, std::int16_t code);

// " %s  %d\n" and nothing else.
[[noreturn]] void fatal_error_plain(FailureRecord& failures, std::string_view message, std::int16_t code);
