#pragma once
// One failure's report, the one value every layer hands on: the failure record's report when a
// conversion or the drawing writer fails (reports/fatal_report.h), the C++ library's
// ConversionResult::report, and what the C struct dxf_report, Python's ConversionError and
// JavaScript's ConversionError show field for field. Its codes are in dxfconvert/report_codes.h.

#include <cstdint>
#include <string>

#include "dxfconvert/report_codes.h"

namespace dxfconvert {

// A failure, as the program prints it.
struct Report {
  bool plain = false;         // a report with no position line and no system error line
  std::string message;        // "Unable to read ascii dxf.", "Unable to open file : in.dxf", ...
  std::int16_t code = 0;      // the number printed after the message
  std::int64_t position = 0;  // negative: writing position -position; positive: reading position; 0: none
  int system_error = 0;       // the errno number of the last failing condition; 0 when none
  std::string system_text;    // its text as the report shows it ("Error 0" for none)

  // The bytes the program writes to standard output and to standard error for it.
  std::string stdout_text() const;
  std::string stderr_text() const;
};

// A plain report: the message and the code on the current line, nothing else.
Report plain_report(std::string message, std::int16_t code);
// A full report: the message, the code, the position line (none for 0), and the system's text
// of `system_error` on standard error.
Report full_report(std::string message, std::int16_t code, std::int64_t position, int system_error);
// The conversions' report of storage that ran out: plain, with no message (NO_STORAGE).
Report storage_report();

}  // namespace dxfconvert
