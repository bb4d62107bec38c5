// A composing program as the process tests run it: it writes a drawing and ends in the way
// its arguments say, so that what reaches the file can be checked after the process is gone.
//
//   writer_scenario small FILE ENDING      sentinel, an ENTITIES section with one LINE, EOF
//   writer_scenario lines FILE ENDING N    sentinel, an ENTITIES section with N LINEs, EOF
//   writer_scenario append FILE ENDING     appends the group 0 "SECTION" to FILE
//   writer_scenario ascii FILE ENDING      "small" in an ASCII drawing
//
// ENDING is "close" (close_output, then return from main), "return" (return from main without
// close_output) or "exit" (exit(0) from inside a function, without close_output).

#include <cstdlib>
#include <string>

#include "writer/drawing_writer.h"

namespace {

void write_lines(int count) {
  begin_section();
  write_group(2, "ENTITIES");
  for (int i = 0; i < count; ++i) write_line(i, i + 0.5, -i, 1e300);
  write_group(0, "ENDSEC");
  write_group(0, "EOF");
}

void end(const std::string& ending) {
  if (ending == "close") close_output();
  if (ending == "exit") std::exit(0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  const std::string scenario = argv[1];
  if (scenario == "append") {
    open_output(argv[2], 1);
    begin_section();
  } else {
    open_output(argv[2], 0, scenario == "ascii" ? DrawingEncoding::Ascii : DrawingEncoding::Binary);
    write_sentinel();
    write_lines(scenario == "lines" && argc > 4 ? std::atoi(argv[4]) : 1);
  }
  end(argv[3]);
  return 0;
}
