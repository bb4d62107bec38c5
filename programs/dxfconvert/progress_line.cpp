/*
 * Keeps the running tally of a batch and, when asked to draw, shows it as one line on standard
 * error that a thread of its own renews. One lock guards the tally, the flags and the drawing, so
 * a message can clear the line, print itself and have the line drawn again without another thread
 * between. finish() stops and joins that thread, while halt() silences the line at once and joins
 * nothing.
 */
#include "programs/dxfconvert/progress_line.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <initializer_list>

#include "reports/console.h"

namespace {

// The warm-up before an estimate: long enough that the small first files no longer set the
// rate alone, short enough that a batch of minutes shows one at once.
constexpr double WARM_UP_SECONDS = 1.0;
constexpr double WARM_UP_SHARE = 0.03;

// Units step by 1000, so 1500000 is shown as "1.5 MB"; plain bytes have no decimals, and amounts
// beyond the last unit stay in TB.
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

// Rounds to the nearest second first, so 59.6 gives "1:00" and not "0:60"; 3725 gives "1:02:05".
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

// Empty parts are skipped together with their gap, so an unknown rate leaves no hole. Pointers
// spare copying the strings into the list.
std::string joined(std::initializer_list<const std::string*> parts) {
  std::string text;
  for (const std::string* part : parts) {
    if (part->empty()) continue;
    if (!text.empty()) text += "  ";
    text += *part;
  }
  return text;
}

// The terminal's width in columns, asked at each drawing so that a resized window is followed;
// 80 when the terminal does not say.
std::size_t terminal_columns() {
  winsize size {};
  if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return 80;
  return size.ws_col;
}

// Carriage return, then the erasure of the line to its end.
constexpr std::string_view CLEAR = "\r\x1b[K";
constexpr auto REDRAW_EVERY = std::chrono::milliseconds(200);

}  // namespace

ProgressEstimate estimate_progress(std::int64_t bytes_done, std::int64_t bytes, double seconds) {
  ProgressEstimate estimate;
  // Both thresholds must be met. Of 1000 bytes, 40 done after 5 seconds give 8 bytes a second and
  // 120 seconds left; 20 done give no estimate yet. The share also keeps the rate above zero for
  // the division below.
  if (bytes <= 0 || seconds < WARM_UP_SECONDS || static_cast<double>(bytes_done) < WARM_UP_SHARE * static_cast<double>(bytes)) {
    return estimate;
  }
  estimate.known = true;
  estimate.bytes_per_second = static_cast<double>(bytes_done) / seconds;
  estimate.seconds_left = bytes_done >= bytes ? 0 : static_cast<double>(bytes - bytes_done) / estimate.bytes_per_second;
  return estimate;
}

std::string progress_text(const BatchTally& tally, double seconds, std::size_t columns) {
  const ProgressEstimate estimate = estimate_progress(tally.bytes_done, tally.bytes, seconds);
  const std::string files = std::to_string(tally.done) + "/" + std::to_string(tally.files) + " files";
  const std::string bytes = amount(static_cast<double>(tally.bytes_done)) + " of " + amount(static_cast<double>(tally.bytes));
  const std::string rate = estimate.known ? amount(estimate.bytes_per_second) + "/s" : "";
  const std::string left = estimate.known ? duration(estimate.seconds_left) + " left" : "";
  // One column stays free, since a full row may wrap and CLEAR erases only the row the cursor is
  // on.
  const std::size_t room = columns > 0 ? columns - 1 : 0;
  // From the fullest text to the shortest: the rate goes first, then the bytes.
  for (const std::string& text : {joined({&files, &bytes, &rate, &left}), joined({&files, &bytes, &left}), joined({&files, &left})}) {
    if (text.size() <= room) return text;
  }
  return files.substr(0, room);
}

ProgressLine::ProgressLine(bool drawn, std::chrono::steady_clock::time_point start, std::size_t files, std::int64_t bytes)
    : drawn_(drawn), start_(start) {
  tally_.files = files;
  tally_.bytes = bytes;
  if (!drawn_) return;
  draw_locked();  // no other thread yet
  drawer_ = std::thread([this] { run(); });
}

ProgressLine::~ProgressLine() { finish(); }

// Draws nothing itself; the new counts show at the next redraw.
void ProgressLine::count(std::int64_t size, const FileOutcome& outcome) {
  const std::lock_guard<std::mutex> hold(lock_);
  count_outcome(tally_, size, outcome);
}

void ProgressLine::print(const std::string& line) {
  const std::lock_guard<std::mutex> hold(lock_);
  // Once halted, later messages are dropped, so none follows the interruption's own lines.
  if (halted_) return;
  clear_locked();
  console_err(line);
  if (drawn_ && !stopping_) draw_locked();
}

BatchTally ProgressLine::finish() {
  {
    const std::lock_guard<std::mutex> hold(lock_);
    stopping_ = true;
  }
  // The lock is released by now: the drawing thread needs it to wake and see `stopping_`, and
  // joining while holding it would deadlock.
  wake_.notify_all();
  if (drawer_.joinable()) drawer_.join();
  const std::lock_guard<std::mutex> hold(lock_);
  clear_locked();
  return tally_;
}

// Without a wake-up the drawing thread sees `stopping_` when its current wait runs out, and ends
// without drawing. Workers may go on counting; the copy returned does not change.
BatchTally ProgressLine::halt() {
  const std::lock_guard<std::mutex> hold(lock_);
  halted_ = true;
  stopping_ = true;
  clear_locked();
  return tally_;
}

// The caller holds the lock. Clearing first keeps the tail of a longer text from showing behind a
// shorter one.
void ProgressLine::draw_locked() {
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  console_err(std::string(CLEAR) + progress_text(tally_, seconds, terminal_columns()));
  shown_ = true;
}

void ProgressLine::clear_locked() {
  // Where no line was drawn, no escape sequence is written, which keeps redirected output free of
  // them.
  if (!shown_) return;
  console_err(CLEAR);
  shown_ = false;
}

// The wait gives up the lock while it sleeps, letting counts and messages in, and holds it again
// for each drawing.
void ProgressLine::run() {
  std::unique_lock<std::mutex> hold(lock_);
  while (!wake_.wait_for(hold, REDRAW_EVERY, [this] { return stopping_; })) draw_locked();
}
