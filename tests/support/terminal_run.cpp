/*
 * Forks a child on a new pseudo-terminal and gathers what it writes into one growing screen
 * string. Both wait_for and finish go through read_more, which waits on the master side with a
 * time limit and appends one chunk per call. finish comes last: it drains the terminal, reaps the
 * child and clears pid_, so the destructor neither kills nor waits for that child again.
 */
#include "tests/support/terminal_run.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace {

constexpr int GIVE_UP_MILLISECONDS = 30'000;

}  // namespace

TerminalProgram::TerminalProgram(const std::string& path, const std::vector<std::string>& args, unsigned short columns) {
  // No echo and no newline translation, so the screen holds the program's bytes as written.
  termios modes {};
  cfmakeraw(&modes);
  winsize size {};
  size.ws_row = 24;
  size.ws_col = columns;
  pid_ = ::forkpty(&master_, nullptr, &modes, &size);
  if (pid_ < 0) throw std::runtime_error("forkpty failed");
  if (pid_ == 0) {
    ::close_range(3, ~0u, 0);
    // The pointers lead into path and args, which live in the child until execv replaces it; execv
    // needs the closing null.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::execv(path.c_str(), argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and buffered output inherited
    // from the test process.
    _exit(127);
  }
}

TerminalProgram::~TerminalProgram() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) ::close(master_);
}

bool TerminalProgram::read_more() {
  pollfd ready{master_, POLLIN, 0};
  for (;;) {
    const int n = ::poll(&ready, 1, GIVE_UP_MILLISECONDS);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) timed_out_ = true;
    if (n <= 0) return false;
    break;
  }
  char chunk[4096];
  for (;;) {
    const ssize_t n = ::read(master_, chunk, sizeof chunk);
    if (n > 0) {
      run_.screen.append(chunk, static_cast<std::size_t>(n));
      return true;
    }
    if (n < 0 && errno == EINTR) continue;
    return false;  // EIO once the program has closed its side
  }
}

bool TerminalProgram::wait_for(const std::string& text) {
  while (run_.screen.find(text) == std::string::npos) {
    if (!read_more()) return false;
  }
  return true;
}

void TerminalProgram::signal(int number) const { ::kill(pid_, number); }

TerminalRun TerminalProgram::finish() {
  while (read_more()) {
  }
  // A silent program may never exit by itself, and waitpid below would block; killed, it gives
  // status -1 and signal SIGKILL.
  if (timed_out_) ::kill(pid_, SIGKILL);
  int wstatus = 0;
  while (::waitpid(pid_, &wstatus, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  run_.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  run_.signal = WIFSIGNALED(wstatus) ? WTERMSIG(wstatus) : 0;
  return run_;
}

TerminalRun run_on_terminal(const std::string& path, const std::vector<std::string>& args, unsigned short columns) {
  TerminalProgram program(path, args, columns);
  return program.finish();
}
