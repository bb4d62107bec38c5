#pragma once
// Runs a built program on a pseudo-terminal, as from an interactive shell: its standard input,
// output and error are the terminal, and what it wrote there is kept.

#include <sys/types.h>

#include <string>
#include <vector>

struct TerminalRun {
  std::string screen;  // every byte the program wrote to the terminal, in order
  int status = -1;     // exit status, or -1 when a signal ended it
  int signal = 0;      // the signal that ended it
};

// The program on a terminal of `columns` columns, from start to end.
TerminalRun run_on_terminal(const std::string& path, const std::vector<std::string>& args, unsigned short columns = 80);

// The program on a terminal, for a test that acts on it while it runs: waits for what it
// shows, then signals it, as a user who sees the screen and presses a key.
class TerminalProgram {
 public:
  TerminalProgram(const std::string& path, const std::vector<std::string>& args, unsigned short columns = 80);
  ~TerminalProgram();  // a program still running is killed
  TerminalProgram(const TerminalProgram&) = delete;
  TerminalProgram& operator=(const TerminalProgram&) = delete;

  // Reads the terminal until `text` is on it; false when the program closed its side first, or
  // showed nothing new for half a minute (a hung program fails its test instead of hanging it).
  bool wait_for(const std::string& text);
  void signal(int number) const;
  // Reads to the program's end and waits for it (kills it after half a minute of silence).
  TerminalRun finish();

 private:
  bool read_more();

  pid_t pid_ = -1;
  int master_ = -1;
  bool timed_out_ = false;
  TerminalRun run_;
};
