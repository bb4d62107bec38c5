/*
 * Three entry points share one loop, which hands text unbuffered to write(2) until all of it is
 * out or a write fails.
 */
#include "reports/console.h"

#include <cerrno>
#include <unistd.h>

namespace {
void write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    // A short write leaves the rest for the next round.
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}
}  // namespace

void console_out(std::string_view text) { write_all(STDOUT_FILENO, text); }
void console_to(int fd, std::string_view text) { write_all(fd, text); }
void console_err(std::string_view text) { write_all(STDERR_FILENO, text); }
