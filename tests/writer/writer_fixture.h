#pragma once
// In-process writer tests: a fatal report throws (the writer's FailureMode::Throw), every case
// starts from the writer's initial state and leaves no output open.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "reports/fatal_report.h"
#include "tests/support/temp_dir.h"
#include "tests/support/decoded_groups.h"
#include "writer/drawing_writer.h"
#include "writer/drawing_writer.h"

// The report that `action` ends in; a failure when it ends in none.
inline Report report_of(const std::function<void()>& action) {
  try {
    action();
  } catch (const ReportedFailure& thrown) {
    return thrown.report();
  }
  ADD_FAILURE() << "no fatal report";
  return {};
}

class WriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    set_writer_failure_mode(FailureMode::Throw);
    HeaderVariables = {};
    EntityProperties = {};
    TextDefaults = {};
    AttributeDefaults = {};
  }

  void TearDown() override {
    try {
      close_output();
    } catch (const ReportedFailure& thrown) {
      ADD_FAILURE() << "close_output reported code " << thrown.report().code;
    }
    set_writer_failure_mode(FailureMode::EndProcess);
  }

  // The bytes that `write` puts into a new drawing file of its own, with no sentinel.
  std::string bytes_written_by(const std::function<void()>& write) {
    const std::string path = dir_.file("drawing-" + std::to_string(files_++) + ".bin");
    open_output(path.c_str(), 0);
    write();
    close_output();
    return read_file(path);
  }

  std::vector<Group> groups_written_by(const std::function<void()>& write) {
    return decode_groups(bytes_written_by(write));
  }

  TempDir dir_;

 private:
  int files_ = 0;
};
