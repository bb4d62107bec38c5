// The batch program's parts through their functions: how threads are shared out, which names
// a folder walk takes, and the progress line's figures.

#include <gtest/gtest.h>

#include "batch/batch_runner.h"
#include "batch/tree_walk.h"
#include "programs/dxfconvert/progress_line.h"

namespace {

// Checks three pure functions of the batch converter against fixed figures, with no files or
// processes. Each test stands alone and shares no state with the others.
TEST(BatchRunner, ConversionThreadsGrowOnlyWhenFilesAreFewerThanWorkers) {
  struct Case {
    std::size_t left;
    unsigned workers, cores, threads;
  };
  // Cores are divided by the files left, rounding down: 15 cores give 1 thread each for 14 files,
  // 2 for 7 and 7 for 2. A lone file gets 0 on 15 workers, but 4 on 4 workers.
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

TEST(ProgressLine, ShowsFilesBytesRateAndTimeLeft) {
  BatchTally tally;
  tally.files = 120;
  tally.bytes = 45'000'000;
  EXPECT_EQ(progress_text(tally, 0), "0/120 files  0 B of 45.0 MB  0 B/s  --:-- left");
  tally.done = 37;
  tally.bytes_done = 15'000'000;
  EXPECT_EQ(progress_text(tally, 2), "37/120 files  15.0 MB of 45.0 MB  7.5 MB/s  0:04 left");
  // The bytes left are 3 × 3600 × 7,500,000, or 81 GB, which at 7.5 MB/s take 10,800 seconds. The
  // LL keeps the product from overflowing a 32-bit int.
  tally.bytes = 15'000'000 + 3LL * 3600 * 7'500'000;
  EXPECT_EQ(progress_text(tally, 2), "37/120 files  15.0 MB of 81.0 GB  7.5 MB/s  3:00:00 left");
}

}  // namespace
