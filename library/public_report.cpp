/*
 * Copies a report field by field between the internal and the public form.
 */
#include "library/public_report.h"

#include "reports/system_error.h"

dxfconvert::Report public_report(const FatalReport& report) {
  dxfconvert::Report made;
  made.plain = report.plain;
  made.message = report.message;
  made.code = report.code;
  made.position = report.position;
  made.system_error = report.system_error;
  // The number's text is added here for the caller; internal_report leaves it out again.
  made.system_text = system_error_text(report.system_error);
  return made;
}

FatalReport internal_report(const dxfconvert::Report& report) {
  return FatalReport{report.plain, report.message, report.code, report.position, report.system_error};
}
