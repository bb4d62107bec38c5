#pragma once
// What a one-file program (kestrel, ospreys) writes for an input: the bytes a batch conversion
// of the same input is held against.

#include <filesystem>
#include <string>

#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

inline std::string converted_by(const std::string& program, const std::string& input, const TempDir& dir) {
  const std::string output = dir.file("one_file_output");
  run_program(program, {input, output});
  std::string bytes = read_file(output);
  std::filesystem::remove(output);
  return bytes;
}
