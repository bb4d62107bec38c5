#pragma once
// The binary-to-ASCII conversion of a large regular file on every core.

#include "convert/binary/binary_reader.h"
#include "convert/files/output_file.h"
#include "convert/pipeline/parallel_pipeline.h"

// Converts the rest of the drawing from where `reader` stands (between two groups) through the
// parallel pipeline, when the input is a regular file with enough of it left and more than one
// worker would run. False when the caller's one-thread conversion goes on: with nothing read or
// written, or with everything before a group the pipeline could not split written and
// `reader` standing at that group.
bool convert_rest_in_parallel(BinaryReader& reader, OutputFile& out, const PipelineSettings& settings);
