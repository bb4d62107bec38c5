#pragma once
// The command line of dxfconvert.

#include <string>
#include <string_view>
#include <vector>

#include "dxfconvert/conversion.h"

struct BatchArguments {
  dxfconvert::Direction direction = dxfconvert::Direction::Detect;
  unsigned workers = 0;  // -j; 0: one for each core the process may use
  bool update = false;
  bool keep_partial = false;
  bool all_files = false;  // --all-files: a folder's files taken by their first bytes, not their names
  std::string release{};  // --release ACnnnn: for a drawing that names none
  bool help = false;
  bool version = false;  // --version: print "dxfconvert VERSION" and convert nothing
  std::vector<std::string> inputs;
  std::string output;            // -o OUTDIR, or the second name of "dxfconvert IN OUT"
  bool output_is_folder = true;  // false: "dxfconvert IN OUT", which may still name folders
};

struct ParsedArguments {
  BatchArguments arguments;
  std::string error;  // empty when the command line is sound
};

ParsedArguments parse_batch_arguments(const std::vector<std::string_view>& words);

extern const std::string_view BATCH_USAGE;
