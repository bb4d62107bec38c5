#pragma once
// The work of ospreys: a binary drawing in, the ASCII drawing out.

#include "frontend/failure_record.h"

// Converts until a String group "EOF" or the end of the input has been written; every failure
// is reported on `failures`, as its mode says.
void convert_binary_to_ascii(const char* input_name, const char* output_name, FailureRecord& failures);
