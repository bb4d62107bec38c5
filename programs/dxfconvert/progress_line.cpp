/*
 * Formats the progress text and keeps it on standard error while other threads count finished
 * files. The constructor draws the line and starts a thread that redraws it at a fixed interval;
 * from then on the tally and the two flags are touched only under one mutex, so a printed line and
 * a redraw cannot mix. Finishing stops and joins that thread, then clears the line and gives a
 * copy of the tally.
 */
#include "programs/dxfconvert/progress_line.h"

#include <cstdio>

#include "reports/console.h"

namespace {

// Steps are of 1000, not 1024: 12345678 is divided twice and gives "12.3 MB". Past the last unit
// the number just grows.
std::string amount(double bytes) {
  static const char* const units[] = {"B", "kB", "MB", "GB", "TB"};
  std::size_t unit = 0;
  while (bytes >= 1000 && unit + 1 < sizeof units / sizeof units[0]) {
    bytes /= 1000;
    ++unit;
  }
  char text[32];
  std::snprintf(text, sizeof text, unit == 0 ? "%.0f %s" : "%.1f %s", bytes, units[unit]);
  return text;
}

// Rounds before splitting, so 3599.6 becomes 3600 and prints "1:00:00", never "59:60".
std::string duration(double seconds) {
  const long long whole = static_cast<long long>(seconds + 0.5);
  char text[32];
  if (whole >= 3600) {
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
  } else {
    std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
  }
  return text;
}

// Carriage return, then the erasure of the line to its end.
constexpr std::string_view CLEAR = "\r\x1b[K";
constexpr auto REDRAW_EVERY = std::chrono::milliseconds(200);

}  // namespace

std::string progress_text(const BatchTally& tally, double seconds) {
  const double rate = seconds > 0 ? static_cast<double>(tally.bytes_done) / seconds : 0;
  std::string text = std::to_string(tally.done) + "/" + std::to_string(tally.files) + " files  " +
                     amount(static_cast<double>(tally.bytes_done)) + " of " + amount(static_cast<double>(tally.bytes)) +
                     "  " + amount(rate) + "/s  ";
  if (tally.bytes_done > 0 && rate > 0) {
    text += duration(static_cast<double>(tally.bytes - tally.bytes_done) / rate);
  } else {
    text += "--:--";
  }
  return text + " left";
}

ProgressLine::ProgressLine(bool drawn, std::chrono::steady_clock::time_point start, std::size_t files, std::int64_t bytes)
    : drawn_(drawn), start_(start) {
  tally_.files = files;
  tally_.bytes = bytes;
  if (!drawn_) return;
  draw_locked();  // no other thread yet
  drawer_ = std::thread([this] { run(); });
}

// Does little after an explicit finish(): the thread is no longer joinable and the line is already
// cleared.
ProgressLine::~ProgressLine() { finish(); }

void ProgressLine::count(std::int64_t size, const FileOutcome& outcome) {
  const std::lock_guard<std::mutex> hold(lock_);
  count_outcome(tally_, size, outcome);
}

void ProgressLine::print(const std::string& line) {
  const std::lock_guard<std::mutex> hold(lock_);
  clear_locked();
  console_err(line);
  // Once stopping_ is set the line stays off, or it would be left behind on the terminal.
  if (drawn_ && !stopping_) draw_locked();
}

BatchTally ProgressLine::finish() {
  {
    // Released before the join: run() needs lock_ to wake and return, so holding it here would
    // deadlock.
    const std::lock_guard<std::mutex> hold(lock_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (drawer_.joinable()) drawer_.join();
  const std::lock_guard<std::mutex> hold(lock_);
  clear_locked();
  return tally_;
}

void ProgressLine::draw_locked() {
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  console_err(std::string(CLEAR) + progress_text(tally_, seconds));
  shown_ = true;
}

void ProgressLine::clear_locked() {
  if (!shown_) return;
  console_err(CLEAR);
  shown_ = false;
}

void ProgressLine::run() {
  // The wait gives up the lock while it sleeps, which lets count() and print() in.
  std::unique_lock<std::mutex> hold(lock_);
  while (!wake_.wait_for(hold, REDRAW_EVERY, [this] { return stopping_; })) draw_locked();
}
