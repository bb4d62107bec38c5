#pragma once
// The lines dxfconvert prints about its files: each failure, and the summary at the end.

#include <string>

#include "batch/file_job.h"
#include "programs/dxfconvert/batch_tally.h"

// "INPUT: MESSAGE  CODE; reading position N; SYSTEM TEXT\n" (a plain report stops after the
// code; the position part is there only when the report has one). The input is named as the
// batch found it; the output, when it is not the input's failure, is in the message.
std::string failure_line(const std::string& input, const dxfconvert::Report& report);

// "INPUT: warning: TEXT\n" for a converted file whose result holds a warning.
std::string warning_line(const std::string& input, dxfconvert::Warning warning);

// "N files: C converted, F failed, S skipped; I bytes in, O bytes out; T s\n", with
// "; not taken: P not named *.dxf" (or "P not a drawing", "P not a regular file") after the
// skipped count when a folder held files that were passed over.
std::string summary_line(const BatchTally& tally, double seconds);

// "dxfconvert: interrupted, N of M files not converted\n": what an interrupted batch says before
// its summary, whose counts then fall short of its files by N.
std::string interruption_line(const BatchTally& tally);
