// The writer's failures coming back to the program: one exception type with the report the
// program would have printed, the output closed with every byte before the failure, and a new
// drawing possible afterwards; a mode for one drawing only; and without asking, the process
// ends as before.

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <string>

#include "tests/support/binary_groups.h"
#include "tests/writer/writer_fixture.h"

namespace {

using WriterFailureMode = WriterTest;

// Groups until the drawing's file reaches `limit` bytes, under a file-size limit.
Report report_under_limit(const std::string& path, rlim_t limit) {
  rlimit saved{};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, SIG_IGN);
  const rlimit limited{limit, saved.rlim_max};
  ::setrlimit(RLIMIT_FSIZE, &limited);
  const Report report = report_of([&] {
    open_output(path.c_str(), 0);
    write_sentinel();
    for (int i = 0; i < 100000; ++i) write_group(8, "LAYER");
    close_output();
  });
  ::setrlimit(RLIMIT_FSIZE, &saved);
  return report;
}

TEST_F(WriterFailureMode, ThrownReportLeavesTheOutputClosedAndANewDrawingPossible) {
  const std::string failed = dir_.file("failed.bin");
  const Report report = report_under_limit(failed, 1000);
  EXPECT_EQ(report.message, "Error writing binary dxf file.");
  EXPECT_EQ(report.code, 4);  // 22 + 7 * 139 = 995: the 140th group's value is cut at 1000
  EXPECT_EQ(report.position, -1000);
  EXPECT_EQ(report.stderr_text(), "Dos error : File too large\n");
  EXPECT_EQ(read_file(failed).size(), 1000u);

  // The failed drawing is closed: writing to it is writing with no output.
  EXPECT_EQ(report_of([] { write_group(0, "EOF"); }).system_error, EBADF);

  // A new drawing, whose reports show nothing of the old one's position.
  const std::string next = dir_.file("next.bin");
  open_output(next.c_str(), 0);
  write_sentinel();
  write_group(0, "EOF");
  close_output();
  EXPECT_EQ(read_file(next), SENTINEL_BYTES + string_group(0, "EOF"));
  const Report after = report_of([] { write_group(0, "EOF"); });
  EXPECT_EQ(after.position, 0);
}

// A program that leaves the writer's mode as it is ends in the printed report, whatever one
// drawing asked for itself before.
TEST(WriterFailureModeDefault, EndsTheProcessUnlessADrawingAsks) {
  set_writer_failure_mode(FailureMode::EndProcess);
  open_output("/dev/full", 0, FailureMode::Throw);
  write_sentinel();
  EXPECT_THROW(close_output(), ReportedFailure);
  // The drawing that asked has failed; outside it the writer's own mode holds again.
  EXPECT_EXIT(write_group(0, "EOF"), testing::ExitedWithCode(1), "Dos error : Bad file number");
}

}  // namespace
