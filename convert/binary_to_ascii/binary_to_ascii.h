#pragma once
// The work of ospreys: a binary drawing in, the ASCII drawing out.

#include "convert/files/conversion_ends.h"
#include "convert/pipeline/parallel_pipeline.h"
#include "reports/failure_record.h"

// Converts until a String group "EOF" or the end of the input has been written, with large
// regular files on the cores `settings` allows; every failure is reported on `failures`, as its
// mode says. The output is opened after the input, and not at all when the input failed to open.
void convert_binary_to_ascii(InputEnd input, const OutputEnd& output, FailureRecord& failures,
                             const PipelineSettings& settings);

// The same from a file to a file by name, with the settings of pipeline_settings().
void convert_binary_to_ascii(const char* input_name, const char* output_name, FailureRecord& failures);
