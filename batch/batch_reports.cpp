/*
 * Joins message and subject into one text and has public_report shape the report.
 */
#include "batch/batch_reports.h"

#include "library/public_report.h"

dxfconvert::Report batch_report(const char* message, const std::string& subject, std::int16_t code, int system_error) {
  return public_report(FatalReport{false, std::string(message) + subject, code, 0, system_error});
}
