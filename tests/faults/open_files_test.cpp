// Too many open files. A program needs a free descriptor while it is loaded (the loader opens
// its libraries), so as a process it can be left without room only for its second file: with
// RLIMIT_NOFILE at 4 the input opens and the output cannot. The first file's failure is shown
// in-process, where the limit can be set to the descriptors already open.

#include <gtest/gtest.h>

#include <string>
#include <sys/resource.h>
#include <unistd.h>

#include "convert/conversion/ascii_to_binary.h"
#include "convert/conversion/binary_to_ascii.h"
#include "reports/fatal_report.h"
#include "tests/support/binary_groups.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"
#include "writer/drawing_writer.h"

namespace {

const std::string ASCII_DRAWING = "0\nEOF\n";
const std::string BINARY_DRAWING = SENTINEL_BYTES + string_group(0, "EOF");

struct Case {
  const char* name;
  const char* program;
  const char* from;  // the start message's words for the two encodings
  const char* to;
  std::string input;
  int code;
  int writing_position;
};

class TooManyOpenFiles : public testing::TestWithParam<Case> {};

TEST_P(TooManyOpenFiles, OutputCannotBeOpenedAndIsLeftAlone) {
  const Case& c = GetParam();
  TempDir dir;
  const std::string in = dir.file("in");
  write_file(in, c.input);
  for (bool output_exists : {false, true}) {
    SCOPED_TRACE(output_exists ? "output exists" : "no output yet");
    const std::string out = dir.file(output_exists ? "kept" : "absent");
    if (output_exists) write_file(out, "precious");
    const ProgramRun run = run_program(c.program, {in, out}, with_open_files_limit(4));
    EXPECT_EQ(run.out, start_text(c.from, in, c.to, out) + "\nUnable to open file : " + out + "  " +
                           std::to_string(c.code) + "\nWriting position " + std::to_string(c.writing_position) + "\n");
    EXPECT_EQ(run.err, "Dos error : Too many open files\n");
    EXPECT_EQ(run.status, 1);
    if (output_exists) {
      EXPECT_EQ(read_file(out), "precious");
    } else {
      EXPECT_FALSE(file_exists(out));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, TooManyOpenFiles,
                         testing::Values(Case{"Kestrel", KESTREL_PATH, "ascii", "binary", ASCII_DRAWING, 27, 1},
                                         Case{"Ospreys", OSPREYS_PATH, "binary", "ascii", BINARY_DRAWING, 15, 2}),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Room for exactly the standard descriptors and the two files: a conversion opens nothing else.
TEST(TooManyOpenFiles, RoomForTheTwoFilesIsEnough) {
  TempDir dir;
  write_file(dir.file("in.dxf"), ASCII_DRAWING);
  const ProgramRun to_binary = run_program(KESTREL_PATH, {dir.file("in.dxf"), dir.file("out.bin")}, with_open_files_limit(5));
  EXPECT_EQ(to_binary.status, 0) << to_binary.out;
  EXPECT_EQ(read_file(dir.file("out.bin")), BINARY_DRAWING);
  const ProgramRun to_ascii = run_program(OSPREYS_PATH, {dir.file("out.bin"), dir.file("back.dxf")}, with_open_files_limit(5));
  EXPECT_EQ(to_ascii.status, 0) << to_ascii.out;
  EXPECT_EQ(read_file(dir.file("back.dxf")), "0\r\nEOF\r\n");
}

// In-process: the open-files limit set to the descriptors open now, so that no file can be
// opened until it is restored; reports come back as exceptions.
class NoDescriptorLeft : public testing::Test {
 protected:
  void SetUp() override { set_writer_failure_mode(FailureMode::Throw); }
  void TearDown() override { set_writer_failure_mode(FailureMode::EndProcess); }

  // The report that `action` ends in while no descriptor is left.
  template <typename Action>
  Report report_of(Action action) {
    const int lowest_free = ::dup(0);
    ::close(lowest_free);
    rlimit saved{};
    ::getrlimit(RLIMIT_NOFILE, &saved);
    rlimit none{static_cast<rlim_t>(lowest_free), saved.rlim_max};
    ::setrlimit(RLIMIT_NOFILE, &none);
    Report report{};
    try {
      action();
      ADD_FAILURE() << "no report";
    } catch (const ReportedFailure& r) {
      report = r.report();
    }
    ::setrlimit(RLIMIT_NOFILE, &saved);
    return report;
  }

  TempDir dir_;
};

TEST_F(NoDescriptorLeft, EachProgramReportsItsInputAndTouchesNoOutput) {
  struct Conversion {
    void (*convert)(const char*, const char*, ConversionRecord&);
    std::string input;
    int code;
    const char* position_line;
  };
  const std::string in = dir_.file("in");
  const std::string out = dir_.file("out");
  for (const Conversion& c : {Conversion{convert_ascii_to_binary, ASCII_DRAWING, 28, "Writing position 2\n"},
                              Conversion{convert_binary_to_ascii, BINARY_DRAWING, 14, "Writing position 1\n"}}) {
    SCOPED_TRACE(c.code);
    write_file(in, c.input);
    ConversionRecord conversion;
    const Report report = report_of([&] { c.convert(in.c_str(), out.c_str(), conversion); });
    EXPECT_EQ(report.stdout_text(), "\nUnable to open file : " + in + "  " + std::to_string(c.code) + "\n" + c.position_line);
    EXPECT_EQ(report.stderr_text(), "Dos error : Too many open files\n");
    EXPECT_FALSE(file_exists(out));
  }
}

TEST_F(NoDescriptorLeft, WriterReportsItsOutput) {
  const std::string out = dir_.file("drawing.bin");
  const Report report = report_of([&] { open_output(out.c_str(), 0); });
  EXPECT_EQ(report.stdout_text(), "\nCan't open file for writing : " + out + "  1\n");
  EXPECT_EQ(report.stderr_text(), "Dos error : Too many open files\n");
  EXPECT_FALSE(file_exists(out));
}

}  // namespace
