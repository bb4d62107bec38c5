// The batch program's parts through their functions: how threads are shared out, which names
// a folder walk takes, and the progress line's figures.

#include <gtest/gtest.h>

#include "batch/batch_runner.h"
#include "batch/drawing_start.h"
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

TEST(ProgressLine, EstimatesOnlyAfterASecondAndAFewPerCentOfTheBytes) {
  struct Case {
    std::int64_t done, bytes;
    double seconds;
    bool known;
    double rate, left;
  };
  for (const Case& c : {
           Case{0, 45'000'000, 0, false, 0, 0},
           Case{15'000'000, 45'000'000, 0.9, false, 0, 0},   // most of the bytes, but too soon
           Case{1'000'000, 45'000'000, 5, false, 0, 0},      // long enough, but 2 per cent
           Case{1'800'000, 45'000'000, 1, true, 1'800'000, 24},  // 4 per cent after a second
           Case{15'000'000, 45'000'000, 2, true, 7'500'000, 4},
           Case{45'000'000, 45'000'000, 3, true, 15'000'000, 0},
           Case{0, 0, 10, false, 0, 0},  // a batch of empty files has no rate
       }) {
    const ProgressEstimate e = estimate_progress(c.done, c.bytes, c.seconds);
    EXPECT_EQ(e.known, c.known) << c.done << " of " << c.bytes << " in " << c.seconds;
    EXPECT_NEAR(e.bytes_per_second, c.rate, 1) << c.done << " of " << c.bytes << " in " << c.seconds;
    EXPECT_NEAR(e.seconds_left, c.left, 0.001) << c.done << " of " << c.bytes << " in " << c.seconds;
  }
}

TEST(ProgressLine, ShowsWhatFitsBeforeTheTerminalsLastColumn) {
  struct Case {
    std::size_t done, files;
    std::int64_t bytes_done, bytes;
    double seconds;
    std::size_t columns;
    const char* text;
  };
  for (const Case& c : {
           Case{0, 120, 0, 45'000'000, 0, 80, "0/120 files  0 B of 45.0 MB"},
           Case{37, 120, 15'000'000, 45'000'000, 0.5, 80, "37/120 files  15.0 MB of 45.0 MB"},
           Case{37, 120, 15'000'000, 45'000'000, 2, 80, "37/120 files  15.0 MB of 45.0 MB  7.5 MB/s  0:04 left"},
           Case{37, 120, 3'000'000'000, 81'000'000'000, 400, 80, "37/120 files  3.0 GB of 81.0 GB  7.5 MB/s  2:53:20 left"},
           // The smallest files first: far less than a few per cent of the bytes, no estimate yet.
           Case{200, 6700, 153'800, 2'000'000'000, 1.5, 80, "200/6700 files  153.8 kB of 2.0 GB"},
           // 53 characters: in 53 columns the last would be on the last column, so the rate goes.
           Case{37, 120, 15'000'000, 45'000'000, 2, 54, "37/120 files  15.0 MB of 45.0 MB  7.5 MB/s  0:04 left"},
           Case{37, 120, 15'000'000, 45'000'000, 2, 53, "37/120 files  15.0 MB of 45.0 MB  0:04 left"},
           Case{37, 120, 15'000'000, 45'000'000, 2, 40, "37/120 files  0:04 left"},
           Case{37, 120, 15'000'000, 45'000'000, 0.5, 40, "37/120 files  15.0 MB of 45.0 MB"},
           Case{37, 120, 15'000'000, 45'000'000, 0.5, 30, "37/120 files"},
           Case{37, 120, 15'000'000, 45'000'000, 2, 20, "37/120 files"},
           Case{37, 120, 15'000'000, 45'000'000, 2, 8, "37/120 "},
           Case{37, 120, 15'000'000, 45'000'000, 2, 1, ""},
           Case{37, 120, 15'000'000, 45'000'000, 2, 0, ""},
           // Every byte done while empty files are left: nothing more to wait for at this rate.
           Case{118, 120, 45'000'000, 45'000'000, 3, 80, "118/120 files  45.0 MB of 45.0 MB  15.0 MB/s  0:00 left"},
       }) {
    BatchTally tally;
    tally.done = c.done;
    tally.files = c.files;
    tally.bytes_done = c.bytes_done;
    tally.bytes = c.bytes;
    EXPECT_EQ(progress_text(tally, c.seconds, c.columns), c.text) << c.columns << " columns after " << c.seconds << " s";
  }
}

}  // namespace
