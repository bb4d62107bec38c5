#pragma once
// The command line shared by both programs: usage, refusal, progress messages, exit status.

#include "reports/fatal_report.h"
#include "programs/front_end/program_texts.h"

// A conversion gives true when it has completed, false with its failure in `report`.
using Conversion = bool (*)(const char* input_name, const char* output_name, Report& report);

// Runs one program and gives its exit status: 0 after a completed conversion, 1 after the usage
// text or the refusal; a failed conversion prints its report and ends the process with status 1.
// Arguments after the second are ignored. Where standard output is the output (or the input),
// the messages and the report's standard-output part go to standard error, unchanged.
int run_front_end(int argc, char** argv, const ProgramTexts& texts, Conversion conversion);
