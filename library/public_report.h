#pragma once
// The public report and the fatal routines' report, one from the other.

#include "dxfconvert/conversion.h"
#include "reports/fatal_report.h"

dxfconvert::Report public_report(const FatalReport& report);
FatalReport internal_report(const dxfconvert::Report& report);
