#pragma once
// One file of a batch: where it is read, where its conversion goes, and what became of it.

#include <cstdint>
#include <string>

#include "dxfconvert/conversion.h"

struct FileJob {
  std::string input;       // as named on the command line, or found below a named folder
  std::string output;      // the final name; the conversion is written beside it first
  std::int64_t size = 0;   // the input's size when the batch was planned; 0 when unknown
  // Not 0: the job fails as planned, with this code of batch/batch_reports.h and condition,
  // without being converted (an unlistable folder, an output already taken).
  std::int16_t planned_code = 0;
  int planned_error = 0;
};

enum class FileStatus : std::uint8_t {
  Converted,
  Failed,   // `report` says why; nothing is left under the output's name
  Skipped,  // --update found an output not older than its input
};

struct FileOutcome {
  FileStatus status = FileStatus::Converted;
  dxfconvert::Direction direction = dxfconvert::Direction::Detect;  // Detect when nothing was read
  dxfconvert::Report report;      // when Failed
  dxfconvert::Warning warning = dxfconvert::Warning::None;  // when Converted
  std::int64_t bytes_in = 0;      // of a converted file
  std::int64_t bytes_out = 0;
};
