// dxfconvert as a user runs it: the built program on a tree of real drawings, held against the
// one-file programs.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <chrono>
#include <map>
#include <thread>
#include <sstream>

#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"
#include "tests/support/terminal_run.h"

namespace {

namespace fs = std::filesystem;

// Every file below `root` (links as themselves), by path relative to it, with its bytes.
std::map<std::string, std::string> tree_files(const std::string& root) {
  std::map<std::string, std::string> files;
  if (!fs::exists(root)) return files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_directory() && !entry.is_symlink()) continue;
    files[fs::relative(entry.path(), root).string()] = entry.is_symlink() ? "(link)" : read_file(entry.path().string());
  }
  return files;
}

std::vector<std::string> sorted_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::sort(lines.begin(), lines.end());
  return lines;
}

std::string one_file_conversion(const std::string& program, const std::string& input, const TempDir& dir) {
  const std::string output = dir.file("one_file_output");
  run_program(program, {input, output});
  return read_file(output);
}

// A customer's folder: ASCII drawings of three releases, a binary one, a binary drawing cut in
// the middle, a link to nothing, and a file that is no drawing.
struct CustomerTree {
  TempDir dir;
  std::string in = dir.file("in");
  std::string out = dir.file("out");
  std::string cut = in + "/parts/deep/cut.dxf";
  std::string gone = in + "/gone.dxf";
  std::vector<std::string> ascii = {"floor_plan.dxf", "parts/bracket_r2000.dxf", "parts/R12.DXF"};
  std::vector<std::string> binary = {"parts/plan_binary.Dxf"};

  CustomerTree() {
    fs::create_directories(in + "/parts/deep");
    fs::copy_file(SAMPLES_DIR "/floor_plan.dxf", in + "/floor_plan.dxf");
    fs::copy_file(SAMPLES_DIR "/bracket_r2000.dxf", in + "/parts/bracket_r2000.dxf");
    fs::copy_file(SAMPLES_DIR "/../fuzz/corpus/ascii_to_binary_fuzz/r12_drawing", in + "/parts/R12.DXF");
    run_program(KESTREL_PATH, {SAMPLES_DIR "/floor_plan.dxf", in + "/parts/plan_binary.Dxf"});
    write_file(cut, read_file(in + "/parts/plan_binary.Dxf").substr(0, 500));  // in a real
    fs::create_symlink("nowhere.dxf", gone);
    write_file(in + "/notes.txt", "not a drawing");
  }

  // What the one-file programs make of each drawing that converts, by output path.
  std::map<std::string, std::string> expected_outputs() const {
    std::map<std::string, std::string> expected;
    for (const std::string& name : ascii) expected[name] = one_file_conversion(KESTREL_PATH, in + "/" + name, dir);
    for (const std::string& name : binary) expected[name] = one_file_conversion(OSPREYS_PATH, in + "/" + name, dir);
    return expected;
  }

  std::vector<std::string> failure_lines() const {
    return sorted_lines(cut + ": Unable to read binary dxf.  8; reading position 500; Error 0\n" + gone +
                        ": Unable to open file : " + gone + "  28; writing position 2; No such file or directory\n");
  }

  std::int64_t converted_input_bytes() const {
    std::int64_t bytes = 0;
    for (const auto& names : {ascii, binary}) {
      for (const std::string& name : names) bytes += static_cast<std::int64_t>(fs::file_size(in + "/" + name));
    }
    return bytes;
  }
};

std::int64_t total_size(const std::map<std::string, std::string>& files) {
  std::int64_t bytes = 0;
  for (const auto& [name, content] : files) bytes += static_cast<std::int64_t>(content.size());
  return bytes;
}

TEST(DxfconvertBatch, ConvertsATreeAsTheOneFileProgramsDoAndNamesEachFailure) {
  CustomerTree tree;
  const std::map<std::string, std::string> inputs_before = tree_files(tree.in);
  for (const char* workers : {"1", "4"}) {
    fs::remove_all(tree.out);
    const ProgramRun run = run_program(DXFCONVERT_PATH, {"-j", workers, tree.in, "-o", tree.out});
    EXPECT_EQ(run.status, 1);
    // Exactly the converted drawings: nothing under a failed file's name, no temporary left.
    const std::map<std::string, std::string> outputs = tree_files(tree.out);
    EXPECT_EQ(outputs, tree.expected_outputs());
    // Without a terminal the failures alone, one line each, with the programs' reports.
    EXPECT_EQ(sorted_lines(run.err), tree.failure_lines());
    EXPECT_EQ(run.out.substr(0, run.out.rfind(';')),
              "6 files: 4 converted, 2 failed, 0 skipped; not taken: 1 not named *.dxf; " + std::to_string(tree.converted_input_bytes()) +
                  " bytes in, " + std::to_string(total_size(outputs)) + " bytes out");
  }
  EXPECT_EQ(tree_files(tree.in), inputs_before);
}

TEST(DxfconvertBatch, UpdateConvertsOnlyWhatIsNewerThanItsOutput) {
  CustomerTree tree;
  ASSERT_EQ(run_program(DXFCONVERT_PATH, {tree.in, "-o", tree.out}).status, 1);
  const std::string plan = tree.out + "/floor_plan.dxf";
  struct stat first {};
  ASSERT_EQ(::stat(plan.c_str(), &first), 0);

  ProgramRun again = run_program(DXFCONVERT_PATH, {"--update", tree.in, "-o", tree.out});
  EXPECT_EQ(again.status, 1);  // the two failures have no output and are tried again
  EXPECT_EQ(again.out.substr(0, again.out.find(';')), "6 files: 0 converted, 2 failed, 4 skipped");
  struct stat second {};
  ASSERT_EQ(::stat(plan.c_str(), &second), 0);
  EXPECT_EQ(second.st_ino, first.st_ino);  // not rewritten

  // An input changed after its output is converted again, and only that one.
  const timespec later[2] = {{first.st_mtim.tv_sec + 10, 0}, {first.st_mtim.tv_sec + 10, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (tree.in + "/floor_plan.dxf").c_str(), later, 0), 0);
  again = run_program(DXFCONVERT_PATH, {"--update", tree.in, "-o", tree.out});
  EXPECT_EQ(again.out.substr(0, again.out.find(';')), "6 files: 1 converted, 2 failed, 3 skipped");
  EXPECT_EQ(tree_files(tree.out), tree.expected_outputs());
}

TEST(DxfconvertBatch, ProgressIsDrawnOnATerminalOnly) {
  CustomerTree tree;
  const TerminalRun run = run_on_terminal(DXFCONVERT_PATH, {tree.in, "-o", tree.out});
  EXPECT_EQ(run.status, 1);
  // Drawn in place: a carriage return and an erasure of the line before each drawing.
  EXPECT_NE(run.screen.find("\r\x1b[K0/6 files  0 B of "), std::string::npos) << run.screen;
  // Failures and the summary stand on lines of their own, the progress line erased from them.
  for (const std::string& line : tree.failure_lines()) EXPECT_NE(run.screen.find("\r\x1b[K" + line + "\n"), std::string::npos);
  EXPECT_NE(run.screen.find("\r\x1b[K6 files: 4 converted, 2 failed"), std::string::npos);
  EXPECT_EQ(tree_files(tree.out), tree.expected_outputs());
}

TEST(DxfconvertBatch, OutputFolderInsideTheInputIsNotTakenForInput) {
  CustomerTree tree;
  const std::string inside = tree.in + "/converted";
  for (int round = 0; round < 2; ++round) {
    const ProgramRun run = run_program(DXFCONVERT_PATH, {tree.in, "-o", inside});
    EXPECT_EQ(run.out.substr(0, run.out.find(';')), "6 files: 4 converted, 2 failed, 0 skipped");
  }
  EXPECT_EQ(tree_files(inside), tree.expected_outputs());
}

TEST(DxfconvertBatch, AnOutputThatIsItsOwnInputIsRefused) {
  CustomerTree tree;
  const std::map<std::string, std::string> before = tree_files(tree.in);
  const ProgramRun run = run_program(DXFCONVERT_PATH, {tree.in, "-o", tree.in});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out.substr(0, run.out.find(';')), "6 files: 0 converted, 6 failed, 0 skipped");
  // The refusal of the one-file programs and of the library, with its code.
  EXPECT_NE(run.err.find(tree.in + "/floor_plan.dxf: To Dangerous to attempt change into same filename!  61\n"),
            std::string::npos);
  EXPECT_EQ(tree_files(tree.in), before);

  const std::string plan = tree.in + "/floor_plan.dxf";
  EXPECT_EQ(run_program(DXFCONVERT_PATH, {plan, tree.in + "/./floor_plan.dxf"}).status, 1);
  EXPECT_EQ(tree_files(tree.in), before);
}

TEST(DxfconvertBatch, TwoInputsOfOneNameDoNotShareAnOutput) {
  CustomerTree tree;
  const std::string other = tree.dir.file("other");
  fs::create_directories(other);
  fs::copy_file(tree.in + "/parts/plan_binary.Dxf", other + "/floor_plan.dxf");
  const ProgramRun run = run_program(DXFCONVERT_PATH, {tree.in + "/floor_plan.dxf", other + "/floor_plan.dxf", "-o", tree.out});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, other + "/floor_plan.dxf: Output taken by an earlier input : " + tree.out + "/floor_plan.dxf  62; Error 0\n");
  EXPECT_EQ(tree_files(tree.out), (std::map<std::string, std::string>{{"floor_plan.dxf", tree.expected_outputs()["floor_plan.dxf"]}}));
}

TEST(DxfconvertBatch, AnInterruptedBatchLeavesNoTemporaryBehind) {
  TempDir dir;
  // The input is a FIFO that this test holds open, so the conversion is still reading when it
  // is interrupted, however fast it is.
  const std::string in = dir.file("big.dxf");
  ASSERT_EQ(::mkfifo(in.c_str(), 0600), 0);
  const std::string out = dir.file("out");
  fs::create_directories(out);
  const std::string out_stream = dir.file("stdout");
  const std::string err_stream = dir.file("stderr");
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (!::freopen(out_stream.c_str(), "w", stdout) || !::freopen(err_stream.c_str(), "w", stderr)) _exit(126);
    ::execl(DXFCONVERT_PATH, DXFCONVERT_PATH, "-j", "1", in.c_str(), "-o", out.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // The FIFO opens for writing once the conversion has opened it for reading.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  int feed = -1;
  while ((feed = ::open(in.c_str(), O_WRONLY | O_NONBLOCK)) < 0 && std::chrono::steady_clock::now() < give_up) {
    ASSERT_EQ(::waitpid(pid, nullptr, WNOHANG), 0) << "the batch ended without reading its input";
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_GE(feed, 0);
  ASSERT_EQ(::fcntl(feed, F_SETFL, 0), 0);
  std::string drawing;
  while (drawing.size() < (1u << 20)) drawing += "0\nLINE\n8\nWALLS\n10\n1.25\n20\n-3.5\n70\n1\n";
  ASSERT_EQ(::write(feed, drawing.data(), drawing.size()), static_cast<ssize_t>(drawing.size()));
  // Interrupted once its conversion is writing the temporary.
  while (fs::is_empty(out) && std::chrono::steady_clock::now() < give_up) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_FALSE(fs::is_empty(out));
  ::kill(pid, SIGINT);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ::close(feed);
  // Ended by the signal, which a shell shows as status 130 and takes for a Ctrl-C.
  ASSERT_TRUE(WIFSIGNALED(status)) << "the conversion completed before the interruption";
  EXPECT_EQ(WTERMSIG(status), SIGINT);
  EXPECT_TRUE(fs::is_empty(out));
  // The summary so far, the interruption said before it.
  EXPECT_EQ(read_file(err_stream), "dxfconvert: interrupted, 1 of 1 file not converted\n");
  const std::string summary = read_file(out_stream);
  EXPECT_EQ(summary.substr(0, summary.rfind(';')), "1 file: 0 converted, 0 failed, 0 skipped; 0 bytes in, 0 bytes out");
}

// Interrupted on a terminal of 40 columns while one input, a FIFO no one writes, keeps its
// conversion waiting: the progress line was redrawn in place, never reaching the last column,
// and gives way to the summary of the files done; nothing is left of the file under way.
TEST(DxfconvertBatch, InterruptedOnANarrowTerminalItSumsUpWhatItDid) {
  struct Case {
    int signal_number;
    const char* awaited;  // on the screen before the signal
  };
  for (const Case& c : {Case{SIGINT, " left"}, Case{SIGTERM, "6/7 files"}}) {
    CustomerTree tree;
    const std::string waiting = tree.dir.file("waiting.dxf");
    ASSERT_EQ(::mkfifo(waiting.c_str(), 0600), 0);
    TerminalProgram program(DXFCONVERT_PATH, {"-j", "2", tree.in, waiting, "-o", tree.out}, 40);
    // Every file but the FIFO done, and (for SIGINT) a second gone, so the estimate is shown.
    ASSERT_TRUE(program.wait_for("6/7 files"));
    ASSERT_TRUE(program.wait_for(c.awaited));
    program.signal(c.signal_number);
    const TerminalRun run = program.finish();
    EXPECT_EQ(run.signal, c.signal_number);

    const std::size_t end = run.screen.rfind("\r\x1b[Kdxfconvert: interrupted, 1 of 7 files not converted\n");
    ASSERT_NE(end, std::string::npos) << run.screen;
    const std::string summary = run.screen.substr(run.screen.find('\n', end) + 1);
    const std::map<std::string, std::string> outputs = tree_files(tree.out);
    EXPECT_EQ(summary.substr(0, summary.rfind(';')), "7 files: 4 converted, 2 failed, 0 skipped; not taken: 1 not named *.dxf; " +
                                                         std::to_string(tree.converted_input_bytes()) + " bytes in, " +
                                                         std::to_string(total_size(outputs)) + " bytes out");
    EXPECT_EQ(outputs, tree.expected_outputs());  // no temporary, nothing for the FIFO
    // Each drawing of the line follows a carriage return and an erasure; the failures' lines
    // end with their own line feeds.
    std::vector<std::string> drawings;
    for (std::size_t at = 0; (at = run.screen.find("\r\x1b[K", at)) < end; at += 4) {
      const std::string drawn = run.screen.substr(at + 4, run.screen.find("\r\x1b[K", at + 4) - at - 4);
      if (!drawn.empty() && drawn.back() != '\n') drawings.push_back(drawn);
    }
    ASSERT_FALSE(drawings.empty());
    EXPECT_EQ(drawings.front().rfind("0/7 files  0 B of ", 0), 0u) << drawings.front();
    for (const std::string& drawn : drawings) {
      EXPECT_LE(drawn.size(), 39u) << drawn;
      EXPECT_EQ(drawn.find_first_of("\r\n"), std::string::npos) << drawn;
    }
    // After the warm-up, the estimate: every byte is done, the FIFO's size being 0.
    if (c.signal_number == SIGINT) {
      EXPECT_EQ(drawings.back().rfind("6/7 files  ", 0), 0u) << drawings.back();
      EXPECT_TRUE(drawings.back().ends_with("  0:00 left")) << drawings.back();
    }
  }
}

TEST(DxfconvertOneFile, ConvertsInToOutAndKeepsAPartialOnlyWhenAsked) {
  CustomerTree tree;
  const std::string out = tree.dir.file("plan.dxb");
  ProgramRun run = run_program(DXFCONVERT_PATH, {tree.in + "/floor_plan.dxf", out});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(read_file(out), one_file_conversion(KESTREL_PATH, tree.in + "/floor_plan.dxf", tree.dir));

  // A direction forced on a file that is not in its encoding fails as the one-file program does.
  run = run_program(DXFCONVERT_PATH, {"--to-ascii", tree.in + "/floor_plan.dxf", tree.dir.file("forced.dxf")});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, tree.in + "/floor_plan.dxf: Not a valid binary dxf.  6; Error 0\n");
  EXPECT_FALSE(file_exists(tree.dir.file("forced.dxf")));

  // The bytes a failed conversion wrote, kept under another name on request only.
  const std::string partial = one_file_conversion(OSPREYS_PATH, tree.cut, tree.dir);
  ASSERT_FALSE(partial.empty());
  const std::string cut_out = tree.dir.file("cut.dxf");
  EXPECT_EQ(run_program(DXFCONVERT_PATH, {tree.cut, cut_out}).status, 1);
  EXPECT_FALSE(file_exists(cut_out + ".partial"));
  EXPECT_EQ(run_program(DXFCONVERT_PATH, {"--keep-partial", tree.cut, cut_out}).status, 1);
  EXPECT_FALSE(file_exists(cut_out));
  EXPECT_EQ(read_file(cut_out + ".partial"), partial);
}

TEST(DxfconvertCommandLine, UsageErrorsExitWithTwoAndTouchNothing) {
  TempDir dir;
  const std::string in = SAMPLES_DIR "/floor_plan.dxf";
  const std::vector<std::vector<std::string>> wrong = {
      {},
      {in},
      {in, dir.file("a"), dir.file("b")},
      {"--to-binary", "--to-ascii", in, dir.file("a")},
      {"-j", "0", in, dir.file("a")},
      {"-jx", in, dir.file("a")},
      {"--jobs", in, dir.file("a")},
      {in, "-o"},
      {"-o", dir.file("a")},
      {"--bogus", in, dir.file("a")},
  };
  for (const std::vector<std::string>& args : wrong) {
    const ProgramRun run = run_program(DXFCONVERT_PATH, args);
    EXPECT_EQ(run.status, 2) << args.size();
    EXPECT_NE(run.err.find("Usage: dxfconvert"), std::string::npos);
    EXPECT_EQ(run.out, "");
  }
  EXPECT_TRUE(fs::is_empty(dir.path()));
  write_file(dir.file("a_file"), "");
  const ProgramRun onto_file = run_program(DXFCONVERT_PATH, {in, "-o", dir.file("a_file")});
  EXPECT_EQ(onto_file.status, 2);
  EXPECT_EQ(onto_file.err.rfind("dxfconvert: -o " + dir.file("a_file") + " is not a folder\n", 0), 0u);
  const ProgramRun help = run_program(DXFCONVERT_PATH, {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("Usage: dxfconvert", 0), 0u);

  // Every spelling of the options that take a value.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"-j2", "-o", dir.file("o1"), in}, {"--jobs=2", "--output=" + dir.file("o2"), in}, {"--jobs", "2", "-o" + dir.file("o3"), in}}) {
    EXPECT_EQ(run_program(DXFCONVERT_PATH, args).status, 0);
  }
  for (const char* folder : {"o1", "o2", "o3"}) EXPECT_TRUE(file_exists(dir.file(folder) + "/floor_plan.dxf"));
}

}  // namespace
