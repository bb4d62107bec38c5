#pragma once
// The progress line dxfconvert keeps on a terminal's standard error, redrawn in place.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "programs/dxfconvert/batch_tally.h"

// "37/120 files  12.3 MB of 45.0 MB  8.1 MB/s  0:04 left": files done of all, input bytes done
// of all, the rate so far and the time the rest takes at that rate ("--:--" before any byte).
std::string progress_text(const BatchTally& tally, double seconds);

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

 private:
  void draw_locked();
  void clear_locked();
  void run();

  const bool drawn_;
  const std::chrono::steady_clock::time_point start_;
  std::mutex lock_;
  std::condition_variable wake_;
  bool stopping_ = false;
  bool shown_ = false;
  BatchTally tally_;
  std::thread drawer_;
};
