// The batch program's parts through their functions: how threads are shared out, which names
// a folder walk takes, and the progress line's figures.

#include <gtest/gtest.h>

#include "batch/batch_runner.h"
#include "batch/drawing_start.h"
#include "batch/tree_walk.h"
#include "programs/dxfconvert/progress_line.h"

namespace {

TEST(BatchRunner, ConversionThreadsGrowOnlyWhenFilesAreFewerThanWorkers) {
  struct Case {
    std::size_t left;
    unsigned workers, cores, threads;
  };
  for (const Case& c : {Case{1000, 15, 15, 1}, Case{15, 15, 15, 1}, Case{14, 15, 15, 1}, Case{7, 15, 15, 2},
                        Case{2, 15, 15, 7}, Case{1, 15, 15, 0}, Case{1, 4, 15, 4}, Case{1, 1, 15, 1}, Case{3, 1, 15, 1}}) {
    EXPECT_EQ(conversion_threads(c.left, c.workers, c.cores), c.threads) << c.left << " files on " << c.workers;
  }
}

TEST(TreeWalk, TakesNamesEndingInDxfInAnyCase) {
  for (const char* name : {"a.dxf", "PLAN.DXF", "x.Dxf", ".hidden.dxf"}) EXPECT_TRUE(has_drawing_name(name)) << name;
  for (const char* name : {".dxf", "a.dxf.partial", "a.dxb", "adxf", ".plan.dxf.Ab12Cd", "a.dx"}) {
    EXPECT_FALSE(has_drawing_name(name)) << name;
  }
}

TEST(TreeWalk, AllFilesTakesWhatBeginsAsADrawing) {
  using namespace std::string_literals;
  for (const std::string& bytes : {"0\nSECTION\n2\nHEADER\n"s, "  0\r\nSECTION\r\n"s, "\xEF\xBB\xBF" "0\nSECTION\n"s,
                                   "999\nwritten by hand\n0\nSECTION\n"s, "0\nLINE\n8\n0\n"s, "0\nEOF\n"s,
                                   "AutoCAD Binary DXF\r\n\x1a\0"s}) {
    EXPECT_TRUE(begins_as_drawing(bytes)) << bytes;
  }
  for (const std::string& bytes : {""s, "0\n"s, "0\nnot a drawing\n"s, "10\n1.5\n"s, "SECTION\n0\n"s, "00\nSECTION\n"s,
                                   "AutoCAD Binary DXF\r\n"s, "%PDF-1.4\n"s, "0\nSECTION"s}) {
    EXPECT_FALSE(begins_as_drawing(bytes)) << bytes;
  }
}

TEST(ProgressLine, ShowsFilesBytesRateAndTimeLeft) {
  BatchTally tally;
  tally.files = 120;
  tally.bytes = 45'000'000;
  EXPECT_EQ(progress_text(tally, 0), "0/120 files  0 B of 45.0 MB  0 B/s  --:-- left");
  tally.done = 37;
  tally.bytes_done = 15'000'000;
  EXPECT_EQ(progress_text(tally, 2), "37/120 files  15.0 MB of 45.0 MB  7.5 MB/s  0:04 left");
  tally.bytes = 15'000'000 + 3LL * 3600 * 7'500'000;
  EXPECT_EQ(progress_text(tally, 2), "37/120 files  15.0 MB of 81.0 GB  7.5 MB/s  3:00:00 left");
}

}  // namespace
