#include "frontend/fatal_report.h"

#include <cstdlib>
#include <utility>

#include "frontend/console.h"
#include "frontend/system_error.h"

thread_local constinit std::int64_t ErrorPosition = 0;

namespace {

void print_and_exit(const FatalReport& report) {
  console_out(report_stdout_text(report));
  console_err(report_stderr_text(report));
  std::_Exit(1);
}

thread_local FatalHandler fatal_handler = print_and_exit;
thread_local PendingOutputFlush pending_output_flush = nullptr;

// A flush that fails reports through fatal_error itself; clearing the hook first keeps that
// nested report from flushing again.
void flush_pending_output() {
  PendingOutputFlush flush = std::exchange(pending_output_flush, nullptr);
  if (flush != nullptr) {
    flush();
    pending_output_flush = flush;
  }
}

[[noreturn]] void deliver(FatalReport report) {
  fatal_handler(report);
  std::abort();  // a handler that returns breaks the contract of the fatal routines
}

}  // namespace

std::string report_stdout_text(const FatalReport& report) {
  std::string text;
  text.reserve(report.message.size() + 64);
  if (report.plain) {
    text += ' ';
    text += report.message;
  } else {
    text += '\n';
    text += report.message;
  }
  text += "  ";
  text += std::to_string(report.code);
  text += '\n';
  if (!report.plain) {
    if (report.position < 0) {
      // The magnitude of a negative 64-bit number, computed without overflow.
      text += "Writing position ";
      text += std::to_string(0 - static_cast<std::uint64_t>(report.position));
      text += '\n';
    } else if (report.position > 0) {
      text += "Reading position ";
      text += std::to_string(report.position);
      text += '\n';
    }
  }
  return text;
}

std::string report_stderr_text(const FatalReport& report) {
  if (report.plain) return {};
  return "Dos error : " + system_error_text(report.system_error) + "\n";
}

FatalHandler set_fatal_handler(FatalHandler handler) {
  return std::exchange(fatal_handler, handler != nullptr ? handler : print_and_exit);
}

void set_pending_output_flush(PendingOutputFlush flush) { pending_output_flush = flush; }

void fatal_error(std::string_view message, std::int16_t code) {
  std::string kept(message);  // the caller's text may live in a buffer the flush reuses
  flush_pending_output();
  deliver(FatalReport{false, std::move(kept), code, ErrorPosition, recorded_system_error()});
}

void fatal_error_plain(std::string_view message, std::int16_t code) {
  std::string kept(message);
  flush_pending_output();
  deliver(FatalReport{true, std::move(kept), code, 0, 0});
}
