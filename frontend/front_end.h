#pragma once
// The command line shared by both programs: usage, refusal, progress messages, exit status.

#include "frontend/failure_record.h"
#include "frontend/program_texts.h"

// A conversion returns only when it has completed; a failure is reported on the record it is
// given, which ends the process.
using Conversion = void (*)(const char* input_name, const char* output_name, FailureRecord& failures);

// Runs one program and gives its exit status: 0 after a completed conversion, 1 after the usage
// text or the refusal. Arguments after the second are ignored.
int run_front_end(int argc, char** argv, const ProgramTexts& texts, Conversion conversion);
