/*
 * Starts a program in a child process on a new pseudo-terminal, gathers its output until the
 * terminal closes, then turns its wait status into one number.
 */
#include "tests/support/terminal_run.h"

#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

TerminalRun run_on_terminal(const std::string& path, const std::vector<std::string>& args) {
  // No echo and no newline translation, so the screen holds the program's bytes as written.
  termios modes {};
  cfmakeraw(&modes);
  int master = -1;
  const pid_t pid = ::forkpty(&master, nullptr, &modes, nullptr);
  if (pid < 0) throw std::runtime_error("forkpty failed");
  if (pid == 0) {
    ::close_range(3, ~0u, 0);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::execv(path.c_str(), argv.data());
    // Reached only when execv fails; _exit leaves the parent's copied stdio buffers and exit
    // handlers alone, and the caller sees status 127.
    _exit(127);
  }
  TerminalRun run;
  char chunk[4096];
  for (;;) {
    const ssize_t n = ::read(master, chunk, sizeof chunk);
    if (n > 0) {
      run.screen.append(chunk, static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;  // EIO once the program has closed its side
    }
  }
  ::close(master);
  // Waiting comes after the reading, since a child blocked on a full terminal could never exit.
  int wstatus = 0;
  while (::waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
  }
  run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  return run;
}
