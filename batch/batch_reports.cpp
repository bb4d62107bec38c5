/*
 * Joins the two texts and leaves the report's layout to full_report.
 */
#include "batch/batch_reports.h"

dxfconvert::Report batch_report(const char* message, const std::string& subject, std::int16_t code, int system_error) {
  return dxfconvert::full_report(std::string(message) + subject, code, 0, system_error);
}
