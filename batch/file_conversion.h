#pragma once
// One file of a batch converted so that its output's name only ever holds a whole drawing.

#include <string>

#include "batch/file_job.h"
#include "dxfconvert/conversion.h"

struct BatchSettings {
  dxfconvert::Direction direction = dxfconvert::Direction::Detect;
  bool update = false;        // skip a file whose output is not older than it
  bool keep_partial = false;  // a failed conversion's bytes kept as OUTPUT.partial
  std::string release{};      // ConversionOptions::release: for a drawing that names none
};

// Converts `job` into a temporary file beside its output and renames it to the output when the
// conversion completes. A failed one is removed (or, with keep_partial, renamed to
// OUTPUT.partial), and an output that was there before is left as it was. The input is only
// read; an output naming the input's own file is refused. `threads` goes to the conversion.
FileOutcome convert_file_job(const FileJob& job, const BatchSettings& settings, unsigned threads);
