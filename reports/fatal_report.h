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

#include "dxfconvert/report.h"
#include "reports/failure_mode.h"

struct FailureRecord;  // reports/failure_record.h

// The one report value (dxfconvert/report.h): fatal_error_plain makes a plain one; fatal_error
// takes the record's position and last failing condition at the time of the report.
using dxfconvert::Report;
using dxfconvert::plain_report;
using dxfconvert::full_report;
using dxfconvert::storage_report;

// The one exception that a report in FailureMode::Throw raises. The outputs of its record are
// written out and closed by then. It is a plain value, not a std::exception: catch it by its
// own name. (Nothing about it is looked up at run time, so taking it needs no resource, not even
// a free descriptor, which a report of "Too many open files" may not have; the dynamic-type
// checks of the undefined-behaviour sanitizer need one.)
class ReportedFailure {
 public:
  explicit ReportedFailure(Report report) : report_(std::move(report)) {}
  const Report& report() const noexcept { return report_; }
  // The message, as std::exception::what would give it.
  const char* what() const noexcept { return report_.message.c_str(); }

 private:
  Report report_;
};

// Prints the report as the programs do and ends the process with status 1.
[[noreturn]] void end_process_with_report(const Report& report);
// The same with the part for standard output written to `out_fd` instead.
[[noreturn]] void end_process_with_report(const Report& report, int out_fd);

// "\n%s  %d\n", the position line when the record's position is not 0, then
// "Dos error : %s\n" on standard error.
[[noreturn]] void fatal_error(FailureRecord& failures, std::string_view message, std::int16_t code);

// " %s  %d\n" and nothing else.
[[noreturn]] void fatal_error_plain(FailureRecord& failures, std::string_view message, std::int16_t code);
