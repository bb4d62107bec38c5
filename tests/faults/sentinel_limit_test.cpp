// A sentinel that does not fit under a file-size limit: its failed write is not reported by
// itself, but it is the last failing condition, so when no group follows to fail in its turn,
// the read failure that ends the conversion shows "File too large". The file keeps the part of
// the sentinel that fitted. (Found by the write-limit fuzzer's first run, whose expectation had
// this wrong.)

#include <gtest/gtest.h>

#include <string>

#include "tests/support/binary_groups.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(KestrelSentinelUnderALimit, LaterReadFailureShowsTheFailedWrite) {
  struct Case {
    std::string ascii;
    std::string report;
  };
  const std::string missing = "\nUnable to read ascii dxf.  ";
  TempDir dir;
  const std::string in = dir.file("in.dxf");
  const std::string out = dir.file("out.bin");
  for (const Case& c : {Case{"", missing + "9\nReading position 1\n"}, Case{"0\n", missing + "10\nReading position 2\n"},
                        Case{"70", missing + "12\nReading position 2\n"}}) {
    for (long limit : {0L, 1L, 10L, 21L}) {
      SCOPED_TRACE("input \"" + c.ascii + "\", limit " + std::to_string(limit));
      write_file(in, c.ascii);
      const ProgramRun run = run_program(KESTREL_PATH, {in, out}, with_file_size_limit(limit));
      EXPECT_EQ(run.out, start_text("ascii", in, "binary", out) + c.report);
      EXPECT_EQ(run.err, "Dos error : File too large\n");
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(read_file(out), SENTINEL_BYTES.substr(0, static_cast<std::size_t>(limit)));
    }
  }
}

}  // namespace
