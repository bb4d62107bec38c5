// One conversion of a drawing through the library, for timing as a whole process against the
// same conversion file to file:
//
//   convert_in_memory memory IN THREADS   reads IN into memory, converts it in memory, keeps it
//   convert_in_memory file IN THREADS OUT converts IN into OUT, file to file
//   convert_in_memory rounds IN THREADS N converts IN in memory N times in one process, printing
//                                         each conversion's wall and CPU seconds (the steady
//                                         state that the WebAssembly build's rounds are held
//                                         against; CPU seconds stay true on a loaded machine)
//
// The direction is detected. The exit status is 0 when the conversion completed.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>

#include "dxfconvert/conversion.h"

int main(int argc, char** argv) {
  const bool memory = argc == 4 && std::strcmp(argv[1], "memory") == 0;
  const bool file = argc == 5 && std::strcmp(argv[1], "file") == 0;
  const bool rounds = argc == 5 && std::strcmp(argv[1], "rounds") == 0;
  if (!memory && !file && !rounds) {
    std::fputs("usage: convert_in_memory memory IN THREADS | file IN THREADS OUT | rounds IN THREADS N\n", stderr);
    return 2;
  }
  const dxfconvert::ConversionOptions options{.threads = static_cast<unsigned>(std::atoi(argv[3]))};
  if (file) return dxfconvert::convert_file(argv[2], argv[4], options) ? 0 : 1;
  std::ifstream in(argv[2], std::ios::binary | std::ios::ate);
  std::string input(static_cast<std::size_t>(in.tellg()), '\0');
  in.seekg(0);
  in.read(input.data(), static_cast<std::streamsize>(input.size()));
  std::string output;
  if (rounds) {
    bool completed = true;
    for (int round = 0, count = std::atoi(argv[4]); round < count; ++round) {
      // Each round starts from an empty output, as a caller's fresh string would.
      std::string fresh;
      const auto start = std::chrono::steady_clock::now();
      const std::clock_t cpu = std::clock();
      completed = dxfconvert::convert_memory(input, fresh, options).completed() && completed;
      const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
      const double cpu_seconds = static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC;
      std::printf("%.3f s, %.3f s CPU, %zu bytes\n", seconds.count(), cpu_seconds, fresh.size());
    }
    return completed ? 0 : 1;
  }
  const bool completed = dxfconvert::convert_memory(input, output, options).completed();
  std::printf("%zu bytes\n", output.size());
  return completed ? 0 : 1;
}
