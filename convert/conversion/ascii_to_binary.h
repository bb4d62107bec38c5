#pragma once
// The work of kestrel: an ASCII drawing in, the binary drawing out.

#include "convert/files/conversion_ends.h"
#include "convert/pipeline/parallel_pipeline.h"
#include "convert/release_forms/unnamed_release.h"
#include "reports/failure_record.h"

// Converts until a String group "EOF" or the end of the input has been written, with large
// regular files on the cores `settings` allows; every failure is reported on `failures`, as its
// mode says. The output is opened after the input, and not at all when the input failed to open.
void convert_ascii_to_binary(InputEnd input, const OutputEnd& output, FailureRecord& failures,
                             const PipelineSettings& settings);

// The same, reading a drawing that names no release in the form `release` chooses, and telling
// there whether one read by the release-10 rules held codes above 255.
void convert_ascii_to_binary(InputEnd input, const OutputEnd& output, FailureRecord& failures,
                             const PipelineSettings& settings, UnnamedRelease& release);

// The same from a file to a file by name, with the settings of pipeline_settings().
void convert_ascii_to_binary(const char* input_name, const char* output_name, FailureRecord& failures);
