#pragma once
// Fatal failure reports: every failure of the programs and of the drawing writer ends here.
//
// The operation that meets a failure sets ErrorPosition (where it has a position) and calls
// fatal_error or fatal_error_plain, which never return. Before anything is printed, output that
// is still waiting in a buffer is written out, so that the file holds exactly what writing each
// item at once would have left; if that write fails, its own report is printed instead, since
// unbuffered writing would have failed there first.

#include <cstdint>
#include <string>
#include <string_view>

// Where in a file the failure happened: negative, a writing position (its magnitude is printed);
// positive, a reading position; 0, none. Each thread has its own, as it has its own handler and
// pending-output flush below: a conversion that runs on several threads lets its workers meet
// failures as candidates, which only the writing thread reports.
extern thread_local constinit std::int64_t ErrorPosition;

// One report as it is printed.
struct FatalReport {
  bool plain;                 // fatal_error_plain: no position line and no system error line
  std::string message;
  std::int16_t code;
  std::int64_t position;      // ErrorPosition at the time of the report
  int system_error;           // the program's record of its last failing condition
};

// The bytes a report writes to standard output, and to standard error (empty when plain).
std::string report_stdout_text(const FatalReport& report);
std::string report_stderr_text(const FatalReport& report);

// What happens to a report on the calling thread. The default prints it and ends the process
// with status 1. Tests, fuzzers and the workers of a parallel conversion install a handler of
// their own, which must not return (it throws, say).
using FatalHandler = void (*)(const FatalReport& report);
FatalHandler set_fatal_handler(FatalHandler handler);

// Writes out the calling thread's pending output before a report; installed by the output layer.
using PendingOutputFlush = void (*)();
void set_pending_output_flush(PendingOutputFlush flush);

// "\n%s  %d\n", the position line when ErrorPosition is not 0, then "Dos error : %s\n" on
// standard error.
[[noreturn]] void fatal_error(std::string_view message, std::int16_t code);

// " %s  %d\n" and nothing else.
[[noreturn]] void fatal_error_plain(std::string_view message, std::int16_t code);
