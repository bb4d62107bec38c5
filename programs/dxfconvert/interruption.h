#pragma once
// An interrupted batch (SIGINT, SIGTERM, SIGHUP) removes the temporary files of the conversions
// it is writing, prints how far it came, and ends at once by the signal (status 130 in a shell
// for Ctrl-C), the conversions under way left unfinished: no output takes its name before its
// conversion is complete, so none is left under its name half written.

#include <functional>

// What an interruption prints before the process ends, on the thread that takes the signals.
using InterruptionReport = std::function<void()>;

// Call before any other thread starts: the signals are taken by a thread of their own.
void end_batch_on_interruption();

// From here on an interruption prints with `report` (until now it printed nothing). The report
// runs while other threads go on, so it must stop them from printing first.
void report_interruption_with(InterruptionReport report);

// The batch has ended by itself and reports its own end: a later signal is ignored. When an
// interruption is already ending the process, this waits for it and does not return.
void end_without_interruption();
