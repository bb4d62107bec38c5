#pragma once
// What a C handle keeps of its last failed call: the report, and the texts and the dxf_report
// view that point into it, valid until the handle's next call.

#include "dxfconvert/conversion.h"
#include "dxfconvert/dxfconvert.h"

template <typename Handle>
void keep_report(Handle& handle, const dxfconvert::Report& report) {
  handle.failed = true;
  handle.report = report;
  handle.stdout_text = report.stdout_text();
  handle.stderr_text = report.stderr_text();
  handle.view = dxf_report{report.plain ? 1 : 0,          report.code,
                           report.position,               report.system_error,
                           handle.report.message.c_str(), handle.report.system_text.c_str(),
                           handle.stdout_text.c_str(),    handle.stderr_text.c_str()};
}
