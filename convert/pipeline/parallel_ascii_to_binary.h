#pragma once
// The ASCII-to-binary conversion of a large regular file on every core.

#include "convert/ascii_to_binary/ascii_reader.h"
#include "convert/files/output_file.h"
#include "convert/pipeline/parallel_pipeline.h"

// Converts the rest of the drawing from where `reader` stands (between two groups, with no
// line held) through the parallel pipeline, when the input is a regular file with enough of it
// left and more than one worker would run. False, with nothing read or written, otherwise.
bool convert_rest_in_parallel(AsciiReader& reader, OutputFile& out, const PipelineSettings& settings);
