// kestrel and ospreys with standard output as their output: a redirect into the file the output
// names, or a pipe the output names as /dev/stdout or /proc/self/fd/1. The drawing is byte for
// byte what a named output gets, and the messages (and a report's standard-output part) go to
// standard error, unchanged and in order. Standard output appending to the input leaves the
// input alone.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

namespace {

const std::string REFUSAL = "\nTo Dangerous to attempt change into same filename!";

struct Program {
  const char* path;
  const char* from;  // the start message's words
  const char* to;
};
const Program KESTREL{KESTREL_PATH, "ascii", "binary"};
const Program OSPREYS{OSPREYS_PATH, "binary", "ascii"};

// What a run with a named output gives: the drawing, and the console after the start message.
struct Reference {
  std::string drawing;
  std::string console_after_start;  // completion or report, standard output then standard error
  int status;
};

Reference named_run(const Program& program, const TempDir& dir, const std::string& input) {
  const std::string out = dir.file("named.out");
  const ProgramRun run = run_program(program.path, {input, out});
  const std::string start = start_text(program.from, input, program.to, out);
  EXPECT_EQ(run.out.substr(0, start.size()), start);
  return Reference{read_file(out), run.out.substr(start.size()) + run.err, run.status};
}

struct Way {
  const char* name;
  const char* output;  // nullptr: the redirect's own file by its name
  bool redirect;       // standard output into a file; otherwise the pipe of the test
};
const Way WAYS[] = {
    {"redirect to a file, output /dev/stdout", "/dev/stdout", true},
    {"redirect to a file, output /proc/self/fd/1", "/proc/self/fd/1", true},
    {"redirect to a file, output by the file's name", nullptr, true},
    {"pipe, output /dev/stdout", "/dev/stdout", false},
    {"pipe, output /proc/self/fd/1", "/proc/self/fd/1", false},
};

TEST(StandardOutputAsOutput, DrawingAsANamedOutputsAndMessagesOnStandardError) {
  TempDir dir;
  const std::string ascii = read_file(std::string(SAMPLES_DIR) + "/floor_plan.dxf");
  write_file(dir.file("plan.dxf"), ascii);
  // Cut after a group's code line: its value is missing (the end of a line is no failure).
  std::size_t cut_at = 0;
  for (int line = 0; line < 200; ++line) cut_at = ascii.find('\n', cut_at) + 1;
  write_file(dir.file("cut.dxf"), ascii.substr(0, cut_at) + "10\n");
  ASSERT_EQ(run_program(KESTREL_PATH, {dir.file("plan.dxf"), dir.file("plan.dxb")}).status, 0);
  const std::string binary = read_file(dir.file("plan.dxb"));
  write_file(dir.file("cut.dxb"), binary.substr(0, binary.size() / 2));
  const struct {
    const Program& program;
    std::string input;
    int status;
  } inputs[] = {
      {KESTREL, dir.file("plan.dxf"), 0},
      {KESTREL, dir.file("cut.dxf"), 1},
      {OSPREYS, dir.file("plan.dxb"), 0},
      {OSPREYS, dir.file("cut.dxb"), 1},
  };
  const std::string redirected = dir.file("drawing.out");
  for (const auto& in : inputs) {
    const Reference named = named_run(in.program, dir, in.input);
    ASSERT_EQ(named.status, in.status) << in.input;
    for (const Way& way : WAYS) {
      const std::string output = way.output != nullptr ? way.output : redirected;
      const ProgramRun run =
          run_program(in.program.path, {in.input, output}, way.redirect ? with_stdout_into(redirected) : RunConditions{});
      const std::string what = in.input + ", " + way.name;
      const std::string drawing = way.redirect ? read_file(redirected) : run.out;
      EXPECT_EQ(drawing, named.drawing) << what;
      if (way.redirect) {
        EXPECT_EQ(run.out, "") << what;
      }
      EXPECT_EQ(run.err, start_text(in.program.from, in.input, in.program.to, output) + named.console_after_start) << what;
      EXPECT_EQ(run.status, named.status) << what;
    }
  }
}

// Standard output appending to the input: the refusal of /dev/stdout as the output, or the
// messages of a conversion into another file, go to standard error, and the input stays as it was.
TEST(StandardOutputAsOutput, AppendingToTheInputLeavesItAlone) {
  TempDir dir;
  const std::string plan = dir.file("plan.dxf");
  const std::string ascii = read_file(std::string(SAMPLES_DIR) + "/floor_plan.dxf");
  write_file(plan, ascii);
  const Reference named = named_run(KESTREL, dir, plan);

  const ProgramRun refused = run_program(KESTREL_PATH, {plan, "/dev/stdout"}, with_stdout_into(plan, true));
  EXPECT_EQ(refused.err, REFUSAL);
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(read_file(plan), ascii);

  const std::string out = dir.file("plan.dxb");
  const ProgramRun run = run_program(KESTREL_PATH, {plan, out}, with_stdout_into(plan, true));
  EXPECT_EQ(run.err, start_text("ascii", plan, "binary", out) + named.console_after_start);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(read_file(plan), ascii);
  EXPECT_EQ(read_file(out), named.drawing);
}

// Standard output elsewhere: the messages stay on it, as always.
TEST(StandardOutputAsOutput, AnotherStandardOutputKeepsTheMessages) {
  TempDir dir;
  const std::string plan = dir.file("plan.dxf");
  write_file(plan, read_file(std::string(SAMPLES_DIR) + "/floor_plan.dxf"));
  const Reference named = named_run(KESTREL, dir, plan);
  const std::string out = dir.file("plan.dxb");
  const ProgramRun run = run_program(KESTREL_PATH, {plan, out}, with_stdout_into(dir.file("console.txt")));
  EXPECT_EQ(read_file(dir.file("console.txt")), start_text("ascii", plan, "binary", out) + named.console_after_start);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(read_file(out), named.drawing);
}

}  // namespace
