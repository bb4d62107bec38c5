#pragma once
// The progress line dxfconvert keeps on a terminal's standard error, redrawn in place.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "programs/dxfconvert/batch_tally.h"

// The rate a batch is going at and the time the rest takes at that rate, from the input bytes
// done of all and the seconds since it began. The smallest files go first, and a small file
// costs more per byte than a large one, so the early rate is far below the batch's: there is no
// estimate until a second has passed and a few per cent of the bytes are done.
struct ProgressEstimate {
  bool known = false;  // false during that warm-up, and when the batch has no bytes
  double bytes_per_second = 0;
  double seconds_left = 0;
};
ProgressEstimate estimate_progress(std::int64_t bytes_done, std::int64_t bytes, double seconds);

// "37/120 files  15.0 MB of 45.0 MB  7.5 MB/s  0:04 left": files done of all, input bytes done
// of all, then the estimate once there is one. At most `columns` - 1 characters, so that the
// line never reaches a narrow terminal's last column and wraps: the rate goes first, then the
// bytes, then the time left; the files are cut to fit as a last resort.
std::string progress_text(const BatchTally& tally, double seconds, std::size_t columns);

// Standard error while a batch runs: with `drawn`, a progress line redrawn a few times a second
// from a thread of its own, which lines printed meanwhile go above; without, the lines alone.
class ProgressLine {
 public:
  // Drawn, the line is on the terminal from here on, showing nothing done of `files`, `bytes`.
  ProgressLine(bool drawn, std::chrono::steady_clock::time_point start, std::size_t files, std::int64_t bytes);
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // The tally as it stands; the caller changes it only through these two calls.
  void count(std::int64_t size, const FileOutcome& outcome);
  // A line for standard error, printed above the progress line.
  void print(const std::string& line);
  // The tally at the end, with the progress line taken off the terminal.
  BatchTally finish();
  // The tally as it stands, with the line taken off the terminal for good: from any thread,
  // nothing is drawn or printed after it. For an interruption, which ends the process while
  // conversions are still under way and the drawing thread still runs.
  BatchTally halt();

 private:
  void draw_locked();
  void clear_locked();
  void run();

  const bool drawn_;
  const std::chrono::steady_clock::time_point start_;
  std::mutex lock_;
  std::condition_variable wake_;
  bool stopping_ = false;
  bool halted_ = false;
  bool shown_ = false;
  BatchTally tally_;
  std::thread drawer_;
};
