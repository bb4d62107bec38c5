// dxfconvert into outputs that are not plain files, as a user names them: links, FIFOs,
// devices, sockets, standard output. Each is written through, never replaced.
//
// Nothing here names a system file as an output: a device or standard output is reached
// through a link in the test's own folder, so that a fault could only ever replace that link.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "tests/programs/one_file_conversion.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

const std::string PLAN = SAMPLES_DIR "/floor_plan.dxf";

std::string summary_of_one(std::int64_t in, std::int64_t out) {
  return "1 file: 1 converted, 0 failed, 0 skipped; " + std::to_string(in) + " bytes in, " + std::to_string(out) +
         " bytes out; ";
}

std::string link_text(const std::string& link) { return fs::read_symlink(link).string(); }

// The names in `folder` other than `kept`: a temporary or a partial file left behind shows here.
std::vector<std::string> names_in(const std::string& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Everything a reader on the far side of a FIFO or a socket gets, read on a thread of its own.
class StreamReader {
 public:
  // `accept_on`: a listening socket to take one connection from; -1 for the FIFO at `fifo`.
  StreamReader(std::string fifo, int accept_on) : fifo_(std::move(fifo)), listening_(accept_on) {
    // A hold on the FIFO itself, whatever becomes of its name, for the stand-in writer below.
    if (listening_ < 0) held_ = ::open(fifo_.c_str(), O_RDONLY | O_NONBLOCK);
    thread_ = std::thread([this] {
      const int fd = listening_ >= 0 ? ::accept(listening_, nullptr, nullptr) : ::open(fifo_.c_str(), O_RDONLY);
      char chunk[65536];
      for (ssize_t got; fd >= 0 && (got = ::read(fd, chunk, sizeof chunk)) > 0;) bytes_.append(chunk, static_cast<std::size_t>(got));
      if (fd >= 0) ::close(fd);
      done_ = true;
    });
  }
  StreamReader(const StreamReader&) = delete;
  StreamReader& operator=(const StreamReader&) = delete;
  ~StreamReader() {
    finish();
    if (held_ >= 0) ::close(held_);
  }

  // What was read. A writer that never came (the program wrote elsewhere, or put a file in the
  // FIFO's place) is stood in for, so that the reader ends and the test fails on the bytes.
  std::string finish() {
    if (!thread_.joinable()) return bytes_;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done_ && std::chrono::steady_clock::now() < give_up) {
      if (listening_ >= 0) {
        ::shutdown(listening_, SHUT_RDWR);
      } else if (const int stand_in = ::open(("/proc/self/fd/" + std::to_string(held_)).c_str(), O_WRONLY | O_NONBLOCK);
                 stand_in >= 0) {
        ::close(stand_in);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    thread_.join();
    return bytes_;
  }

 private:
  std::string fifo_;
  int listening_;
  int held_ = -1;
  std::atomic<bool> done_{false};
  std::string bytes_;
  std::thread thread_;
};

int listen_at(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return -1;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 1) != 0) return -1;
  return fd;
}

TEST(DxfconvertOutputs, ALinkIsWrittenThroughToItsTargetAndStays) {
  TempDir dir;
  const std::string binary = converted_by(KESTREL_PATH, PLAN, dir);
  fs::create_directories(dir.file("drawings"));
  const std::string target = dir.file("drawings/plan.bin");
  write_file(target, "an older drawing");
  ::chmod(target.c_str(), 0640);
  fs::create_symlink("drawings/plan.bin", dir.file("plan.bin"));
  // A link to nothing yet: the drawing is made where it points, folders and all.
  fs::create_symlink("made/later.bin", dir.file("later.bin"));

  const mode_t mask = ::umask(0);
  ::umask(mask);
  struct Case {
    std::string link, link_target, written;
    mode_t mode;  // the file it replaced had, or a new file gets
  };
  for (const Case& c : {Case{dir.file("plan.bin"), "drawings/plan.bin", target, 0640},
                        Case{dir.file("later.bin"), "made/later.bin", dir.file("made/later.bin"), 0666 & ~mask}}) {
    const ProgramRun run = run_program(DXFCONVERT_PATH, {PLAN, c.link});
    EXPECT_EQ(run.status, 0) << c.link;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out.rfind(summary_of_one(static_cast<std::int64_t>(fs::file_size(PLAN)),
                                           static_cast<std::int64_t>(binary.size())), 0), 0u) << run.out;
    EXPECT_TRUE(fs::is_symlink(c.link));
    EXPECT_EQ(link_text(c.link), c.link_target);
    EXPECT_EQ(read_file(c.written), binary);
    struct stat info {};
    ASSERT_EQ(::lstat(c.written.c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_mode & 07777, c.mode);
  }
  // Nothing beside the links or their targets: no temporary left.
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"drawings", "later.bin", "made", "plan.bin"}));
  EXPECT_EQ(names_in(dir.file("drawings")), std::vector<std::string>{"plan.bin"});
}

TEST(DxfconvertOutputs, AReplacedFileKeepsItsModeAndOwnerAndAStalePartialGoes) {
  TempDir dir;
  const std::string binary = converted_by(KESTREL_PATH, PLAN, dir);
  const std::string out = dir.file("plan.bin");
  write_file(out, "an older drawing");
  ::chmod(out.c_str(), 0640);
  // Only root may give a file to another user; anyone else's file is already their own.
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(out.c_str(), 65534, 65534), 0);
  }
  struct stat before {};
  ASSERT_EQ(::stat(out.c_str(), &before), 0);
  write_file(out + ".partial", "what an earlier failure left");

  const ProgramRun run = run_program(DXFCONVERT_PATH, {PLAN, out});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(read_file(out), binary);
  struct stat after {};
  ASSERT_EQ(::stat(out.c_str(), &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino);  // replaced whole, by the finished temporary
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"plan.bin"});
}

TEST(DxfconvertOutputs, FifosSocketsAndDevicesAreWrittenInPlaceAndStay) {
  TempDir dir;
  const std::string binary = converted_by(KESTREL_PATH, PLAN, dir);
  const std::string fifo = dir.file("to_reader");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string socket_path = dir.file("sock");
  const int listening = listen_at(socket_path);
  ASSERT_GE(listening, 0);
  fs::create_symlink("to_reader", dir.file("link_to_fifo"));

  struct Case {
    std::string output;
    int accept_on;
  };
  for (const Case& c : {Case{fifo, -1}, Case{dir.file("link_to_fifo"), -1}, Case{socket_path, listening}}) {
    StreamReader reader(fifo, c.accept_on);
    const ProgramRun run = run_program(DXFCONVERT_PATH, {PLAN, c.output});
    EXPECT_EQ(reader.finish(), binary) << c.output;
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out.rfind("1 file: 1 converted, 0 failed", 0), 0u) << run.out;
  }
  ::close(listening);
  struct stat info {};
  ASSERT_EQ(::stat(fifo.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
  ASSERT_EQ(::lstat(socket_path.c_str(), &info), 0);
  EXPECT_TRUE(S_ISSOCK(info.st_mode));
  EXPECT_EQ(link_text(dir.file("link_to_fifo")), "to_reader");

  // A character device, through a link: a null device of the test's own where the process may
  // make one, else the system's (which a user who may not make devices may not replace either).
  const std::string own_null = dir.file("null");
  const bool made = ::mknod(own_null.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0;
  const std::string device = made ? own_null : "/dev/null";
  fs::create_symlink(device, dir.file("discard.bin"));
  const ProgramRun run = run_program(DXFCONVERT_PATH, {PLAN, dir.file("discard.bin")});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out.rfind("1 file: 1 converted, 0 failed", 0), 0u) << run.out;
  ASSERT_EQ(::lstat(device.c_str(), &info), 0);
  EXPECT_TRUE(S_ISCHR(info.st_mode)) << device;
  EXPECT_EQ(link_text(dir.file("discard.bin")), device);
  EXPECT_FALSE(file_exists(dir.file("discard.bin.partial")));
}

TEST(DxfconvertOutputs, AFailureIntoAFifoLeavesWhatWasWritten) {
  TempDir dir;
  // A binary drawing cut in the middle of a group: ospreys converts its first part, then fails.
  const std::string whole = dir.file("whole.bin");
  run_program(KESTREL_PATH, {PLAN, whole});
  const std::string cut = dir.file("cut.dxf");
  write_file(cut, read_file(whole).substr(0, 500));
  const std::string written = converted_by(OSPREYS_PATH, cut, dir);
  ASSERT_FALSE(written.empty());
  const std::string fifo = dir.file("to_reader");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

  for (const char* keep : {"", "--keep-partial"}) {
    StreamReader reader(fifo, -1);
    std::vector<std::string> args = {cut, fifo};
    if (*keep != '\0') args.insert(args.begin(), keep);
    const ProgramRun run = run_program(DXFCONVERT_PATH, args);
    EXPECT_EQ(reader.finish(), written) << keep;
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, cut + ": Unable to read binary dxf.  8; reading position 500; Error 0\n");
    EXPECT_EQ(run.out.rfind("1 file: 0 converted, 1 failed", 0), 0u) << run.out;
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"cut.dxf", "to_reader", "whole.bin"}));
  }
}

// dxfconvert with its standard input redirected from `input` (none: /dev/null), as from a shell.
ProgramRun run_with_input(const std::string& input, const std::vector<std::string>& args) {
  std::vector<std::string> words = {"-c", "in=$1; shift; exec \"$@\" < \"$in\"", "sh", input, DXFCONVERT_PATH};
  words.insert(words.end(), args.begin(), args.end());
  return run_program("/bin/sh", words);
}

TEST(DxfconvertOutputs, DashIsStandardInputAndOutputWithTheSummaryOnStandardError) {
  TempDir dir;
  const std::string binary = converted_by(KESTREL_PATH, PLAN, dir);
  const std::string binary_file = dir.file("plan.bin");
  write_file(binary_file, binary);
  const std::string ascii = converted_by(OSPREYS_PATH, binary_file, dir);

  // Each direction found from the first bytes, or forced.
  struct Case {
    std::string input;
    std::vector<std::string> options;
    std::string out;
  };
  for (const Case& c : {Case{PLAN, {}, binary}, Case{binary_file, {}, ascii}, Case{binary_file, {"--to-ascii"}, ascii}}) {
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"-", "-"});
    const ProgramRun run = run_with_input(c.input, args);
    EXPECT_EQ(run.status, 0) << c.input;
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err.rfind(summary_of_one(static_cast<std::int64_t>(fs::file_size(c.input)), 0), 0), 0u) << run.err;
  }
  const ProgramRun forced = run_with_input(PLAN, {"--to-ascii", "-", "-"});
  EXPECT_EQ(forced.status, 1);
  EXPECT_EQ(forced.out, "");
  EXPECT_EQ(forced.err.substr(0, forced.err.find('\n') + 1), "-: Not a valid binary dxf.  6; Error 0\n");

  // Into a named file, and from a named file onto standard output.
  const std::string out = dir.file("from_input.bin");
  ProgramRun run = run_with_input(PLAN, {"-", out});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out.rfind(summary_of_one(static_cast<std::int64_t>(fs::file_size(PLAN)), static_cast<std::int64_t>(binary.size())), 0), 0u);
  EXPECT_EQ(read_file(out), binary);
  run = run_program(DXFCONVERT_PATH, {PLAN, "-"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, binary);
  EXPECT_EQ(run.err.rfind(summary_of_one(static_cast<std::int64_t>(fs::file_size(PLAN)), 0), 0), 0u) << run.err;
}

TEST(DxfconvertOutputs, ANameOfStandardOutputIsWrittenThroughNeverReplaced) {
  TempDir dir;
  const std::string binary = converted_by(KESTREL_PATH, PLAN, dir);
  // As /dev/stdout is, a link to the process's descriptor 1 (here the pipe the test reads).
  const std::string stdout_link = dir.file("stdout");
  fs::create_symlink("/proc/self/fd/1", stdout_link);
  const ProgramRun run = run_program(DXFCONVERT_PATH, {PLAN, stdout_link});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, binary);  // the drawing alone: the summary is on standard error
  EXPECT_EQ(run.err.rfind("1 file: 1 converted, 0 failed", 0), 0u) << run.err;
  EXPECT_EQ(link_text(stdout_link), "/proc/self/fd/1");
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"stdout"});
}

}  // namespace
