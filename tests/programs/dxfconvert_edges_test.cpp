// dxfconvert at the edges a new user meets: an output folder named with a trailing slash, a
// folder converted onto a file, files a walk passes over, a tree with nothing to convert, and
// the help text.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "tests/programs/one_file_conversion.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// SAMPLES_DIR is joined to the name by literal concatenation, so it has to expand to a string
// literal; a variable in its place would not compile.
const std::string PLAN = SAMPLES_DIR "/floor_plan.dxf";

// The summary up to its time, which varies.
std::string summary_without_time(const std::string& out) { return out.substr(0, out.rfind(';')); }

// Asked of the program itself, so the tests below check that the same text appears wherever usage
// is due, not what its wording is.
std::string usage_text() { return run_program(DXFCONVERT_PATH, {"--help"}).out; }

// Neither folder exists beforehand. The trailing slash alone says that OUT is a folder, so the
// drawing goes inside under its own name instead of becoming a file called nd.
TEST(DxfconvertEdges, AnOutNamedAsAFolderIsMadeAndUsedAsOne) {
  TempDir dir;
  const std::string binary = converted_by(KESTREL_PATH, PLAN, dir);
  // The second name adds a missing parent and a doubled slash.
  for (const std::string& out : {dir.file("nd/"), dir.file("deeper/nd//")}) {
    const ProgramRun run = run_program(DXFCONVERT_PATH, {PLAN, out});
    EXPECT_EQ(run.status, 0) << out;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(summary_without_time(run.out), "1 file: 1 converted, 0 failed, 0 skipped; " +
                                                 std::to_string(fs::file_size(PLAN)) + " bytes in, " +
                                                 std::to_string(binary.size()) + " bytes out");
    // `out` still ends in its slash, so appending the bare file name gives a path inside the
    // folder.
    EXPECT_EQ(read_file(out + "floor_plan.dxf"), binary);
  }
}

// Each command line here must be refused before anything is written: status 2, nothing on standard
// output, and one line of reason followed by the usage text on standard error.
TEST(DxfconvertEdges, AFolderOntoAFileIsTheUsageErrorOfDashO) {
  TempDir dir;
  const std::string folder = dir.file("drawings");
  fs::create_directories(folder);
  fs::copy_file(PLAN, folder + "/plan.dxf");
  const std::string file = dir.file("existing.bin");
  write_file(file, "kept as it is");

  struct Case {
    std::vector<std::string> args;
    std::string first_line;
  };
  // The folder is tried with -o and as a plain second argument, since both must be refused alike.
  // In the third case a single drawing is refused too, because the slash asks for a folder where a
  // file stands.
  for (const Case& c : {Case{{folder, "-o", file}, "dxfconvert: -o " + file + " is not a folder"},
                        Case{{folder, file}, "dxfconvert: " + file + " is not a folder"},
                        Case{{PLAN, file + "/"}, "dxfconvert: " + file + "/ is not a folder"},
                        Case{{"-", "-o", dir.file("out")}, "dxfconvert: standard input (-) is converted into one named OUT: dxfconvert - OUT"},
                        Case{{folder, "-"}, "dxfconvert: standard output (-) takes one file: dxfconvert IN -"}}) {
    const ProgramRun run = run_program(DXFCONVERT_PATH, c.args);
    EXPECT_EQ(run.status, 2) << c.first_line;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.first_line + "\n" + usage_text());
  }
  // The refusals must leave no trace: the file keeps its bytes, and the listing would show an
  // `out` folder made for the fourth case or a temporary left behind.
  EXPECT_EQ(read_file(file), "kept as it is");
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir.path())) names.push_back(entry.path().filename().string());
  // A directory iterator gives names in no set order, so they are sorted before comparing.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"drawings", "existing.bin"}));
}

// A folder of drawings named as they came: an ASCII one, a binary one named .dxfb, a text
// file, a FIFO, and an ASCII drawing without a drawing's name.
struct MixedFolder {
  // `dir` must stay the first member: the initializers of `in` and `binary` use it, and members
  // are initialized in order of declaration.
  TempDir dir;
  std::string in = dir.file("in");
  std::string binary = converted_by(KESTREL_PATH, PLAN, dir);
  MixedFolder() {
    fs::create_directories(in + "/sub");
    fs::copy_file(PLAN, in + "/plan.dxf");
    write_file(in + "/sub/plan.dxfb", binary);
    fs::copy_file(SAMPLES_DIR "/bracket_r2000.dxf", in + "/sub/bracket.txt");
    // The first line is a drawing's usual opening 0, so only the second line tells this text from
    // a drawing.
    write_file(in + "/notes.txt", "0\nnot a drawing\n");
    ::mkfifo((in + "/pipe").c_str(), 0600);
  }
};

// The folder holds five entries below it. By name one is taken and four are not (1 + 4); by first
// bytes three are taken, one is no drawing and one is no regular file (3 + 1 + 1). The FIFO thus
// changes its reason between the runs.
TEST(DxfconvertEdges, TheSummaryCountsTheFilesPassedOverAndWhy) {
  MixedFolder folder;
  const std::string out = folder.dir.file("out");
  ProgramRun run = run_program(DXFCONVERT_PATH, {folder.in, "-o", out});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(summary_without_time(run.out), "1 file: 1 converted, 0 failed, 0 skipped; not taken: 4 not named *.dxf; " +
                                               std::to_string(fs::file_size(PLAN)) + " bytes in, " +
                                               std::to_string(folder.binary.size()) + " bytes out");

  // By their first bytes: both drawings whatever their names, each converted as the one-file
  // program converts it; the text file and the FIFO passed over, each said why.
  const std::string all = folder.dir.file("all");
  run = run_program(DXFCONVERT_PATH, {"--all-files", folder.in, "-o", all});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  // Cut before " bytes in", so the output size is left unchecked while the input size must be the
  // sum of exactly the three drawings taken.
  EXPECT_EQ(run.out.substr(0, run.out.find(" bytes in")),
            "3 files: 3 converted, 0 failed, 0 skipped; not taken: 1 not a drawing, 1 not a regular file; " +
                std::to_string(fs::file_size(PLAN) + folder.binary.size() + fs::file_size(SAMPLES_DIR "/bracket_r2000.dxf")));
  EXPECT_EQ(read_file(all + "/plan.dxf"), folder.binary);
  // The binary drawing is compared with the other one-file program's result: direction follows
  // each file's content, within one run, and the output keeps its name and subfolder.
  EXPECT_EQ(read_file(all + "/sub/plan.dxfb"), converted_by(OSPREYS_PATH, folder.in + "/sub/plan.dxfb", folder.dir));
  EXPECT_EQ(read_file(all + "/sub/bracket.txt"), converted_by(KESTREL_PATH, folder.in + "/sub/bracket.txt", folder.dir));
  EXPECT_FALSE(file_exists(all + "/notes.txt"));
  EXPECT_FALSE(file_exists(all + "/pipe"));
}

TEST(DxfconvertEdges, ATreeWithNothingToConvertIsSaid) {
  TempDir dir;
  fs::create_directories(dir.file("empty/sub"));
  fs::create_directories(dir.file("binaries"));
  write_file(dir.file("binaries/plan.dxfb"), "AutoCAD Binary DXF\r\n\x1a");

  struct Case {
    std::vector<std::string> args;
    std::string not_taken, said;
  };
  // Shared by two cases; the hint about --all-files follows it only where a file was passed over
  // for its name.
  const std::string named = "dxfconvert: nothing to convert: no file below the folders given is named *.dxf";
  for (const Case& c : {Case{{dir.file("empty"), "-o", dir.file("o1")}, "", named + "\n"},
                        Case{{"--all-files", dir.file("empty"), "-o", dir.file("o2")}, "",
                             "dxfconvert: nothing to convert: no file below the folders given begins as a drawing\n"},
                        Case{{dir.file("binaries"), dir.file("o3")}, "; not taken: 1 not named *.dxf",
                             named + " (--all-files takes every drawing, whatever its name)\n"}}) {
    const ProgramRun run = run_program(DXFCONVERT_PATH, c.args);
    // Nothing failed: a folder that drawings arrive in is often empty.
    EXPECT_EQ(run.status, 0) << c.said;
    // `not_taken` brings its own leading "; ", so when it is empty the summary has no such part at
    // all.
    EXPECT_EQ(summary_without_time(run.out), "0 files: 0 converted, 0 failed, 0 skipped" + c.not_taken + "; 0 bytes in, 0 bytes out");
    EXPECT_EQ(run.err, c.said);
  }
}

TEST(DxfconvertEdges, HelpNamesEveryOptionAndEachIsTaken) {
  TempDir dir;
  const ProgramRun help = run_program(DXFCONVERT_PATH, {"-h"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  EXPECT_EQ(help.out, usage_text());
  // Each option as the help text shows it, and a command line that uses it.
  struct Option {
    // `shown` includes the argument's name or the comma that follows in the help; `used` holds the
    // words put before the drawing.
    std::string shown;
    std::vector<std::string> used;
  };
  // Starts at the first indented line opening with a long option, so a mention in the usage lines
  // above it cannot satisfy the search.
  const std::string options = help.out.substr(help.out.find("\n  --"));
  const std::string out = dir.file("out");
  for (const Option& o : {Option{"--to-binary", {"--to-binary"}}, Option{"--to-ascii", {"--to-ascii"}},
                          Option{"-j N", {"-j", "2"}}, Option{"--jobs N", {"--jobs", "2"}}, Option{"--update", {"--update"}},
                          Option{"--keep-partial", {"--keep-partial"}}, Option{"--all-files", {"--all-files"}},
                          Option{"-o,", {"-o", out}}, Option{"--output OUTDIR", {"--output", out}}, Option{"-h,", {"-h"}},
                          Option{"--help", {"--help"}}}) {
    // The leading space keeps a short form such as -h, from matching inside a longer word.
    EXPECT_NE(options.find(" " + o.shown), std::string::npos) << o.shown;
    std::vector<std::string> args = o.used;
    args.push_back(PLAN);
    // The two output options already say where the result goes; the others need a second name.
    if (o.used[0] != "-o" && o.used[0] != "--output") args.push_back(dir.file("one.bin"));
    // Only status 2 means the command line was not understood. Other failures are allowed:
    // --to-ascii is given an ASCII drawing here, which can fail to convert with status 1 although
    // the option was taken.
    EXPECT_NE(run_program(DXFCONVERT_PATH, args).status, 2) << o.shown;
  }
}

}  // namespace
