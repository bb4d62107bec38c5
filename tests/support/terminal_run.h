#pragma once
// Runs a built program on a pseudo-terminal, as from an interactive shell: its standard input,
// output and error are the terminal, and what it wrote there is kept.

#include <string>
#include <vector>

struct TerminalRun {
  std::string screen;  // every byte the program wrote to the terminal, in order
  int status = -1;     // exit status, or -1 when a signal ended it
};

TerminalRun run_on_terminal(const std::string& path, const std::vector<std::string>& args);
