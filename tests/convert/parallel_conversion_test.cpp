// The parallel conversion against the sequential one: for every input, the exit status, what
// the program prints and every byte of the output must be the same. Each run is a child process
// that runs the program's front end with the pipeline forced on (tiny jobs, several workers) or
// off, so that job boundaries fall inside lines, between CR and LF, inside strings and reals,
// and around every failure.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "convert/loops/ascii_groups.h"
#include "convert/conversion/ascii_to_binary.h"
#include "convert/loops/binary_groups.h"
#include "convert/conversion/binary_to_ascii.h"
#include "convert/files/long_values.h"
#include "convert/release_forms/group_encoding.h"
#include "convert/pipeline/parallel_ascii_to_binary.h"
#include "convert/pipeline/parallel_binary_to_ascii.h"
#include "convert/pipeline/parallel_pipeline.h"
#include "programs/front_end/front_end.h"
#include "tests/support/temp_dir.h"

// A bad spot in the input, as a disk gives it: once armed, reads of the file with this device
// and inode return its bytes up to offset `at` and then fail with EIO, as the kernel answers a
// read over a block it cannot read, however often and in whatever order it is read. Set only
// in a child before it converts.
struct ReadFailure {
  bool armed = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t at = 0;
};
ReadFailure read_failure;

ssize_t failing_read(int fd, void* buffer, std::size_t count, off_t offset, bool at_offset) {
  struct stat st {};
  if (read_failure.armed && ::fstat(fd, &st) == 0 && st.st_dev == read_failure.device &&
      st.st_ino == read_failure.inode) {
    if (offset >= read_failure.at) {
      errno = EIO;
      return -1;
    }
    count = std::min(count, static_cast<std::size_t>(read_failure.at - offset));
  }
  return at_offset ? ::syscall(SYS_pread64, fd, buffer, count, offset) : ::syscall(SYS_read, fd, buffer, count);
}

// Every read(2) and pread(2) of this executable, the conversions' among them, comes here.
extern "C" ssize_t read(int fd, void* buffer, std::size_t count) {
  return failing_read(fd, buffer, count, read_failure.armed ? ::lseek(fd, 0, SEEK_CUR) : 0, false);
}

extern "C" ssize_t pread(int fd, void* buffer, std::size_t count, off_t offset) {
  return failing_read(fd, buffer, count, offset, true);
}

extern "C" ssize_t pread64(int fd, void* buffer, std::size_t count, off64_t offset) {
  return failing_read(fd, buffer, count, offset, true);
}

// A disk with no room for the byte at `at`: once armed, a write to an output file (a descriptor
// above the standard ones opened for writing only) that reaches it stores the bytes before it,
// and one that begins there fails with ENOSPC, while one that begins past it succeeds; writes at
// an offset, and writes of several buffers at once, fail as single writes in order do, so the
// conversion meets the fault however it writes.
struct WriteFault {
  bool wanted = false;  // set by the test: the child arms it
  bool armed = false;
  off_t at = 0;
};
WriteFault write_fault;

// A write that begins at the fault.
ssize_t failed_write() {
  errno = ENOSPC;
  return -1;
}

ssize_t faulty_write(int fd, const void* buffer, std::size_t count, off_t offset, bool at_offset) {
  if (write_fault.armed && fd > STDERR_FILENO && (::fcntl(fd, F_GETFL) & O_ACCMODE) == O_WRONLY) {
    if (offset == write_fault.at) return failed_write();
    if (offset < write_fault.at) count = std::min(count, static_cast<std::size_t>(write_fault.at - offset));
  }
  return at_offset ? ::syscall(SYS_pwrite64, fd, buffer, count, offset) : ::syscall(SYS_write, fd, buffer, count);
}

extern "C" ssize_t write(int fd, const void* buffer, std::size_t count) {
  const off_t offset = write_fault.armed ? ::lseek(fd, 0, SEEK_CUR) : 0;
  return faulty_write(fd, buffer, count, offset, false);
}

extern "C" ssize_t writev(int fd, const iovec* parts, int count) {
  if (!write_fault.armed || fd <= STDERR_FILENO || (::fcntl(fd, F_GETFL) & O_ACCMODE) != O_WRONLY) {
    return ::syscall(SYS_writev, fd, parts, count);
  }
  const off_t offset = ::lseek(fd, 0, SEEK_CUR);
  if (offset == write_fault.at) return failed_write();
  // Past the fault a write succeeds whole; before it, it stores the bytes up to it.
  std::vector<iovec> kept(parts, parts + count);
  if (offset < write_fault.at) {
    std::size_t room = static_cast<std::size_t>(write_fault.at - offset);
    std::size_t used = 0;
    for (; used < kept.size() && room > 0; ++used) {
      kept[used].iov_len = std::min(kept[used].iov_len, room);
      room -= kept[used].iov_len;
    }
    kept.resize(used);
  }
  return ::syscall(SYS_writev, fd, kept.data(), static_cast<int>(kept.size()));
}

extern "C" ssize_t pwrite(int fd, const void* buffer, std::size_t count, off_t offset) {
  return faulty_write(fd, buffer, count, offset, true);
}

extern "C" ssize_t pwrite64(int fd, const void* buffer, std::size_t count, off64_t offset) {
  return faulty_write(fd, buffer, count, offset, true);
}

namespace {

struct Outcome {
  std::string out;
  std::string err;
  int status = -1;
  std::string output;
  bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Outcome& o) {
  return os << "status " << o.status << ", stdout [" << o.out << "], stderr [" << o.err << "], "
            << o.output.size() << " output bytes";
}

// The settings the conversions below run by. The front end calls a plain function, so they
// reach its conversion's record from here; a child takes the parent's at its fork.
ConversionSettings run_settings;

// A conversion by name as the front end runs it, on a record of run_settings: its report handed
// back.
template <void (*Convert)(const char*, const char*, ConversionRecord&)>
bool reported(const char* input_name, const char* output_name, Report& report) {
  ConversionRecord conversion(run_settings);
  try {
    Convert(input_name, output_name, conversion);
    return true;
  } catch (const ReportedFailure& failure) {
    report = failure.report();
    return false;
  }
}
constexpr Conversion TO_BINARY = reported<convert_ascii_to_binary>;
constexpr Conversion TO_ASCII = reported<convert_binary_to_ascii>;

// Runs the front end with `conversion` in a child, with the given pipeline settings and, when
// `limit` is not negative, a file-size limit of that many bytes; when `read_failure_at` is not
// negative, reads of the input fail from that offset on.
Outcome run_in_child(const TempDir& dir, Conversion conversion, const ProgramTexts& texts, const std::string& input,
                     const PipelineSettings& settings, long limit, long read_failure_at) {
  const std::string out_name = dir.file("out");
  const std::string stdout_name = dir.file("stdout");
  const std::string stderr_name = dir.file("stderr");
  ::unlink(out_name.c_str());
  const pid_t child = ::fork();
  if (child == 0) {
    const int out_fd = ::open(stdout_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err_fd = ::open(stderr_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(out_fd, STDOUT_FILENO);
    ::dup2(err_fd, STDERR_FILENO);
    if (limit >= 0) {
      ::signal(SIGXFSZ, SIG_IGN);
      const rlimit rl{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
      ::setrlimit(RLIMIT_FSIZE, &rl);
    }
    if (read_failure_at >= 0) {
      struct stat st {};
      if (::stat(input.c_str(), &st) != 0) ::_exit(99);
      read_failure = {true, st.st_dev, st.st_ino, static_cast<off_t>(read_failure_at)};
    }
    run_settings.pipeline = settings;
    write_fault.armed = write_fault.wanted;
    std::string in_arg = input;
    std::string out_arg = out_name;
    char program[] = "program";
    char* argv[] = {program, in_arg.data(), out_arg.data(), nullptr};
    ::_exit(run_front_end(3, argv, texts, conversion));
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  Outcome outcome;
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  outcome.out = read_file(stdout_name);
  outcome.err = read_file(stderr_name);
  outcome.output = read_file(out_name);
  return outcome;
}

PipelineSettings sequential() {
  PipelineSettings settings;
  settings.min_input = INT64_MAX;
  return settings;
}

// When the pipeline leaves the rest of a drawing to one thread: after a value that runs on
// further than `longest` past a job, or once `misguesses` of the last 8 binary jobs' guessed
// starts were wrong (above 8: never, so that every job is converted again where it must be).
struct HandBack {
  std::size_t longest = PipelineSettings{}.longest_split_value;
  std::size_t misguesses = 9;
};

// Jobs of `job_bytes`; a binary job's walk to its end starts `guess_window` bytes before it,
// so a window of 0 guesses at an arbitrary byte and most jobs are converted again from the true
// boundary, after groups that run on through several jobs.
PipelineSettings parallel(std::size_t job_bytes, std::size_t guess_window, const HandBack& hand_back = {}) {
  PipelineSettings settings;
  settings.longest_split_value = hand_back.longest;
  settings.misguesses_to_hand_back = hand_back.misguesses;
  settings.workers = 3;
  settings.job_bytes = job_bytes;
  settings.ascii_read_bytes = job_bytes / 3 + 1;  // a job's line feeds counted over several reads
  settings.min_input = 0;
  settings.max_jobs_in_flight = 5;
  settings.guess_window = guess_window;
  return settings;
}

// Converts `input` both ways for each job size and expects the same outcome; binary inputs
// with the walk to a job's end from 4 KiB before it for the first job size (from the job's
// start where the job is smaller) and from a guess at an arbitrary byte for the others.
void expect_same(const TempDir& dir, Conversion conversion, const ProgramTexts& texts, const std::string& input,
                 const std::vector<std::size_t>& job_sizes, long limit = -1, long read_failure_at = -1,
                 const HandBack& hand_back = {}) {
  const std::string in_name = dir.file("in");
  write_file(in_name, input);
  const Outcome reference = run_in_child(dir, conversion, texts, in_name, sequential(), limit, read_failure_at);
  for (std::size_t job_bytes : job_sizes) {
    const std::size_t window = conversion == TO_ASCII && job_bytes != job_sizes.front() ? 0 : 4096;
    {
      const Outcome outcome =
          run_in_child(dir, conversion, texts, in_name, parallel(job_bytes, window, hand_back), limit,
                       read_failure_at);
      ASSERT_EQ(outcome, reference) << "jobs of " << job_bytes << " bytes, guesses " << window
                                    << " bytes before their end, limit " << limit << ", read failure at "
                                    << read_failure_at << ", values split up to " << hand_back.longest
                                    << " bytes, " << hand_back.misguesses << " misguesses hand back";
      ASSERT_EQ(outcome.output, reference.output) << "jobs of " << job_bytes << " bytes, limit " << limit;
    }
  }
}

// The report a read failure gives, so that a test of equal outcomes cannot pass by both runs
// missing the failure.
bool reports_read_failure(const TempDir& dir, Conversion conversion, const ProgramTexts& texts, long at) {
  const Outcome o = run_in_child(dir, conversion, texts, dir.file("in"), sequential(), -1, at);
  return o.status == 1 && o.out.find("Unable to read") != std::string::npos;
}

std::string sample() { return read_file(std::string(SAMPLES_DIR) + "/floor_plan.dxf"); }

// A drawing of a later form (the 2-byte one unless `version` names another) with every kind of
// value, CR LF line ends, comments, long strings, chunks, an out-of-range real, lines with
// blanks around them, and strings with carets and control characters (read by the caret rule
// in the 2-byte form), so that job boundaries fall between a caret and its character.
// With `version_last`, $ACADVER stands after other header variables, as some producers write it.
std::string later_drawing(const std::string& version = "AC1015", bool version_last = false) {
  const std::string acadver = "  9\r\n$ACADVER\r\n  1\r\n" + version + "\r\n";
  const std::string others = "  9\r\n$HANDSEED\r\n  5\r\n20F\r\n  9\r\n$LASTSAVEDBY\r\n  1\r\n" + std::string(300, 'u') +
                             "\r\n  9\r\n$INSUNITS\r\n 70\r\n4\r\n";
  std::string d = "999\r\nwritten for the test\r\n  0\r\nSECTION\r\n  2\r\nHEADER\r\n" +
                  (version_last ? others + acadver : acadver + others);
  d += "  0\r\nENDSEC\r\n  0\r\nSECTION\r\n  2\r\nENTITIES\r\n";
  std::mt19937 random(7);
  for (int i = 0; i < 60; ++i) {
    d += "  0\r\nLINE\r\n  5\r\n" + std::to_string(100 + i) + "\r\n330\r\n1F\r\n100\r\nAcDbEntity\r\n";
    d += "  8\r\nLayer " + std::string(static_cast<std::size_t>(i % 7) * 40, 'x') + "\r\n";
    d += " 10\r\n" + std::to_string(random() % 100000) + ".123456789012345\r\n";
    d += " 20\r\n-" + std::to_string(random() % 1000) + "e-3  \r\n";
    d += " 90\r\n" + std::to_string(static_cast<int>(random())) + "\r\n";
    d += "160\r\n-" + std::to_string(random()) + std::to_string(random()) + "\r\n";
    d += "290\r\n" + std::to_string(i % 2) + "\r\n370\r\n-3\r\n";
    d += "310\r\n" + std::string(static_cast<std::size_t>(i % 5) * 70, 'A') + "\r\n";
    d += "999\r\ncomment " + std::to_string(i) + "\r\n";
    d += "1001\r\nAPP\r\n1000\r\nh\xc3\xa9llo\r\n1071\r\n" + std::to_string(i * 1000) + "\r\n";
    if (i % 3 == 0) d += "  1\r\n^Jtwo^Jlines ^ caret^M^I\ttab^Z^@^a^^^" + std::string(static_cast<std::size_t>(i % 4), '^') + "\r\n";
  }
  d += " 40\r\n1e400\r\n  0\r\nENDSEC\r\n  0\r\nEOF\r\n";
  return d;
}

// Variants of a drawing that end it in every way: cut, with a SUB, NUL, line feed or other byte
// put in, and with bytes after it.
std::vector<std::string> variants(const std::string& drawing, std::size_t step) {
  std::vector<std::string> all = {drawing, drawing + "999\ntrailing\n", drawing.substr(0, drawing.size() - 2)};
  for (std::size_t at = 0; at < drawing.size(); at += step) {
    all.push_back(drawing.substr(0, at));
    for (char c : {'\x1a', '\0', '\n', '\r', 'G'}) {
      std::string changed = drawing;
      changed.insert(at, 1, c);
      all.push_back(changed);
    }
  }
  return all;
}

std::string binary_of(const TempDir& dir, const std::string& ascii) {
  const std::string in = dir.file("ascii"), out = dir.file("binary");
  write_file(in, ascii);
  run_settings.pipeline = sequential();
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(STDOUT_FILENO);
    ConversionRecord conversion(run_settings, FailureMode::EndProcess);
    convert_ascii_to_binary(in.c_str(), out.c_str(), conversion);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return read_file(out);
}

TEST(ParallelKestrel, EveryVariantAsSequential) {
  TempDir dir;
  for (const std::string& drawing : {sample(), later_drawing(), later_drawing("AC1021", true)}) {
    for (const std::string& input : variants(drawing, 233)) {
      expect_same(dir, TO_BINARY, KESTREL_TEXTS, input, {2, 61});
    }
  }
}

// The header read ahead for $ACADVER in an input buffer of a few bytes, which grows to hold it
// and moves: the pipeline starts on the bytes read ahead, and must give what one thread gives,
// for the drawing cut, or with a SUB put in, anywhere in and around its header.
TEST(ParallelKestrel, HeaderReadAheadInATinyBufferAsSequential) {
  TempDir dir;
  const std::string drawing = later_drawing("AC1021", true);
  const std::size_t header_end = drawing.find("ENTITIES");
  const LongValueSettings saved = run_settings.values;
  for (const std::size_t input_bytes : {std::size_t{7}, std::size_t{64}}) {
    run_settings.values.input_bytes = input_bytes;  // the children's too
    // The form is the version's: after the header, the same bytes as with $ACADVER first.
    const std::string late = binary_of(dir, drawing);
    const std::string first = binary_of(dir, later_drawing("AC1021"));
    const std::size_t after = first.find(std::string("\0\0ENDSEC\0", 9));
    ASSERT_NE(after, std::string::npos);
    ASSERT_TRUE(late.size() == first.size() && late.substr(after) == first.substr(after));
    for (std::size_t at = 0; at < header_end; at += 29) {
      std::string with_sub = drawing;
      with_sub.insert(at, 1, '\x1a');
      for (const std::string& input : {drawing, drawing.substr(0, at), with_sub}) {
        expect_same(dir, TO_BINARY, KESTREL_TEXTS, input, {2, 61});
      }
    }
    for (std::size_t at = 0; at < header_end; at += 41) {
      expect_same(dir, TO_BINARY, KESTREL_TEXTS, drawing, {9}, -1, static_cast<long>(at));
    }
  }
  run_settings.values = saved;
}

// Jobs of thousands of bytes over lines of one or two characters: the splitter counts many line
// feeds at a time, and the line numbers it gives the jobs must still be exact.
TEST(ParallelKestrel, DenseLinesInLargeJobs) {
  TempDir dir;
  std::string drawing;
  for (int i = 0; i < 20000; ++i) drawing += i % 3 == 0 ? "8\n\n" : "70\n1\n";
  expect_same(dir, TO_BINARY, KESTREL_TEXTS, drawing, {3000, 40000});
  expect_same(dir, TO_BINARY, KESTREL_TEXTS, drawing + "0\nEOF\n", {3000, 40000});
}

TEST(ParallelKestrel, WriteFailureAtEveryOffsetAsSequential) {
  TempDir dir;
  for (const std::string& drawing : {sample(), later_drawing()}) {
    const std::size_t binary_size = binary_of(dir, drawing).size();
    for (std::size_t limit = 0; limit <= binary_size; limit += 37) {
      expect_same(dir, TO_BINARY, KESTREL_TEXTS, drawing, {9, 300}, static_cast<long>(limit));
    }
  }
}

// A byte that cannot be stored, at offsets all through the output: the report and the bytes
// stored before it are the ones of writing in order, from jobs written one or several at a time.
TEST(ParallelConversion, FullDiskAtEveryOffsetAsSequential) {
  TempDir dir;
  const std::string ascii = later_drawing();
  const std::string binary = binary_of(dir, ascii);
  for (std::size_t at = 0; at <= ascii.size() + 200; at += 397) {
    write_fault = {true, false, static_cast<off_t>(at)};
    expect_same(dir, TO_ASCII, OSPREYS_TEXTS, binary, {300, 61});
    if (at <= binary.size()) expect_same(dir, TO_BINARY, KESTREL_TEXTS, ascii, {300, 61});
  }
  // The fault is met, so equal outcomes cannot come from both runs missing it.
  write_file(dir.file("in"), binary);
  write_fault = {true, false, 500};
  const Outcome cut = run_in_child(dir, TO_ASCII, OSPREYS_TEXTS, dir.file("in"), sequential(), -1, -1);
  write_fault = {};
  EXPECT_EQ(cut.output.size(), 500u);
  EXPECT_NE(cut.out.find("Unable to flush buffer"), std::string::npos) << cut;
}

TEST(ParallelKestrel, ReadFailureAtEveryOffsetAsSequential) {
  TempDir dir;
  for (const std::string& drawing : {sample(), later_drawing(), later_drawing("AC1021", true)}) {
    for (std::size_t at = 0; at < drawing.size(); at += 97) {
      expect_same(dir, TO_BINARY, KESTREL_TEXTS, drawing, {9, 300}, -1, static_cast<long>(at));
    }
    EXPECT_TRUE(reports_read_failure(dir, TO_BINARY, KESTREL_TEXTS, static_cast<long>(drawing.size() / 2)));
  }
}

TEST(ParallelOspreys, EveryVariantAsSequential) {
  TempDir dir;
  for (const std::string& drawing :
       {sample(), later_drawing(), later_drawing("AC1009"), later_drawing("AC1021", true), later_drawing("AC1009", true)}) {
    const std::string binary = binary_of(dir, drawing);
    std::vector<std::string> inputs = {binary, binary + "trailing bytes", binary.substr(0, binary.size() - 1)};
    std::mt19937 random(3);
    for (std::size_t at = 22; at < binary.size(); at += 89) {
      inputs.push_back(binary.substr(0, at));
      std::string corrupted = binary;
      corrupted[at] = static_cast<char>(random());
      inputs.push_back(corrupted);
    }
    for (const std::string& input : inputs) expect_same(dir, TO_ASCII, OSPREYS_TEXTS, input, {2, 61});
  }
}

// Strings far longer than a job among short groups: the walk to a job's end often starts inside
// one, and the true groups are found only jobs later.
TEST(ParallelOspreys, StringsLongerThanJobsAsSequential) {
  TempDir dir;
  std::string drawing = "  0\nSECTION\n  2\nENTITIES\n";
  std::mt19937 random(11);
  for (int i = 0; i < 40; ++i) {
    drawing += "  0\nTEXT\n 10\n" + std::to_string(random() % 1000) + ".5\n 62\n" + std::to_string(i) + "\n";
    drawing += "  1\n" + std::string(random() % 30000, static_cast<char>('A' + i % 26)) + "\n";
  }
  drawing += "  0\nENDSEC\n  0\nEOF\n";
  const std::string binary = binary_of(dir, drawing);
  for (const std::string& input : {binary, binary.substr(0, binary.size() / 2), binary.substr(0, binary.size() - 30)}) {
    expect_same(dir, TO_ASCII, OSPREYS_TEXTS, input, {5000, 12000});
  }
}

// A guessed walk that starts inside a group can read the drawing's end group in bytes that are
// none; where that walk also meets the end of the input, the true groups after its false EOF
// (here the Integer 45 4f 46 and the last empty String) must still be converted.
TEST(ParallelOspreys, FalseEndOfDrawingNearTheInputsEnd) {
  TempDir dir;
  const std::string groups("\x00\x00\xbf\x01\x00\x60\x70\x00\x00\x00\x45\x4f\x46\x00\x00", 15);
  const std::string binary = std::string(BINARY_SENTINEL, BINARY_SENTINEL_SIZE) + groups;
  expect_same(dir, TO_ASCII, OSPREYS_TEXTS, binary, {1, 2, 3, 4, 5, 6, 7});
  const Outcome reference = run_in_child(dir, TO_ASCII, OSPREYS_TEXTS, dir.file("in"), sequential(), -1, -1);
  EXPECT_EQ(reference.status, 0) << reference;
  EXPECT_NE(reference.output.find("\n69\r\n17999\r\n"), std::string::npos) << reference.output;
}

// A drawing whose values run through many jobs of a few dozen bytes: a String first (where the
// first job's own walk meets it), a String of bytes that read as String codes (a guessed walk
// through it finds no group end) after short groups, and a number line of thousands of digits.
std::string long_values_drawing(bool later_form, std::size_t size) {
  std::string d = later_form ? "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n  0\nENDSEC\n" : "";
  d += "  0\nSECTION\n  2\nENTITIES\n  0\nTEXT\n  1\n" + std::string(size, 'L') + "\n";
  for (int i = 0; i < 40; ++i) d += " 10\n" + std::to_string(i) + ".5\n 70\n" + std::to_string(i) + "\n";
  std::string codes;
  for (std::size_t i = 0; i < size; ++i) codes += static_cast<char>(i % 3 == 0 ? 'c' : '\x01' + i % 9);
  d += "  1\n" + codes + "\n 62\n7\n 40\n" + std::string(size / 2, '3') + ".25\n  0\nENDSEC\n  0\nEOF\n";
  return d;
}

// The prefixes of `drawing` cut at `step` bytes apart and the drawing itself.
std::vector<std::string> cuts(const std::string& drawing, std::size_t step) {
  std::vector<std::string> all = {drawing};
  for (std::size_t at = step; at < drawing.size(); at += step) all.push_back(drawing.substr(0, at));
  return all;
}

// Values far longer than a job, handed to one thread at once (0), after running past a few
// jobs (200), or split across jobs throughout (the default, far above these sizes), and the
// rest left to one thread after the first or second wrong guess; cut, read or written up to
// any point inside them.
const HandBack HAND_BACKS[] = {{0, 9}, {200, 9}, {PipelineSettings{}.longest_split_value, 9},
                               {PipelineSettings{}.longest_split_value, 1}, {200, 2},
                               {PipelineSettings{}.longest_split_value, 0}};

TEST(ParallelOspreys, ValuesSpanningManyJobsAsSequential) {
  TempDir dir;
  for (const bool later_form : {false, true}) {
    const std::string binary = binary_of(dir, long_values_drawing(later_form, 3000));
    for (const HandBack& hand_back : HAND_BACKS) {
      for (const std::string& input : cuts(binary, 701)) {
        expect_same(dir, TO_ASCII, OSPREYS_TEXTS, input, {61, 61, 300}, -1, -1, hand_back);
      }
      for (std::size_t at = 0; at < binary.size(); at += 907) {
        expect_same(dir, TO_ASCII, OSPREYS_TEXTS, binary, {61, 300}, -1, static_cast<long>(at), hand_back);
      }
      for (std::size_t limit = 0; limit < 2 * binary.size(); limit += 1301) {
        expect_same(dir, TO_ASCII, OSPREYS_TEXTS, binary, {61, 300}, static_cast<long>(limit), -1, hand_back);
      }
    }
  }
}

TEST(ParallelKestrel, LinesSpanningManyJobsAsSequential) {
  TempDir dir;
  for (const bool later_form : {false, true}) {
    const std::string ascii = long_values_drawing(later_form, 3000);
    for (const HandBack& hand_back : HAND_BACKS) {
      for (const std::string& input : cuts(ascii, 701)) {
        expect_same(dir, TO_BINARY, KESTREL_TEXTS, input, {61, 300}, -1, -1, hand_back);
      }
      for (std::size_t at = 0; at < ascii.size(); at += 907) {
        expect_same(dir, TO_BINARY, KESTREL_TEXTS, ascii, {61, 300}, -1, static_cast<long>(at), hand_back);
      }
      for (std::size_t limit = 0; limit < ascii.size(); limit += 1301) {
        expect_same(dir, TO_BINARY, KESTREL_TEXTS, ascii, {61, 300}, static_cast<long>(limit), -1, hand_back);
      }
    }
  }
}

// The one-thread conversion in this process, by name, as the programs run it.
std::string converted_on_one_thread(const TempDir& dir, Conversion conversion, const std::string& input) {
  write_file(dir.file("in"), input);
  run_settings.pipeline = sequential();
  Report report{};
  EXPECT_TRUE(conversion(dir.file("in").c_str(), dir.file("out").c_str(), report)) << report.message;
  return read_file(dir.file("out"));
}

// Jobs of 64 bytes; a value that runs on 64 bytes past a job is left to one thread.
PipelineSettings small_jobs(std::size_t guess_window) { return parallel(64, guess_window, {64, 9}); }

// A String far longer than a job is not split: the pipeline writes the groups before it and
// leaves the reader at its first byte, where the writer meets it after guessed boundaries, or
// at the first job's start, where that job's own walk meets it; the one-thread loop converts
// the rest from there.
TEST(ParallelOspreys, LongStringHandedBackAtItsStart) {
  TempDir dir;
  for (const std::size_t short_groups : {0, 60}) {
    std::string drawing = "  0\nSECTION\n  2\nENTITIES\n";
    for (std::size_t i = 0; i < short_groups; ++i) drawing += " 70\n" + std::to_string(i) + "\n";
    const std::string text(5000, 'T');
    drawing += "  1\n" + text + "\n  0\nENDSEC\n  0\nEOF\n";
    const std::string binary = binary_of(dir, drawing);
    const std::size_t handed_back_at = short_groups == 0 ? BINARY_SENTINEL_SIZE : binary.find(text) - 1;
    const std::string before = converted_on_one_thread(dir, TO_ASCII, binary.substr(0, handed_back_at));
    const std::string whole = converted_on_one_thread(dir, TO_ASCII, binary);
    for (const std::size_t guess_window : {std::size_t{4096}, std::size_t{0}}) {
      FailureRecord failures(FailureMode::Throw);
      BinaryReader reader;
      reader.file.report_to(failures);
      ASSERT_TRUE(reader.file.open(dir.file("in").c_str()));
      OutputFile out(failures, ASCII_WRITE_FAILURE);
      ASSERT_TRUE(out.open_truncate(dir.file("parallel").c_str()));
      check_binary_sentinel(reader);
      recognize_binary_release(reader);
      EXPECT_FALSE(convert_rest_in_parallel(reader, out, small_jobs(guess_window)));
      EXPECT_EQ(reader.file.consumed(), static_cast<std::int64_t>(handed_back_at)) << short_groups << " short groups";
      out.flush();
      EXPECT_TRUE(read_file(dir.file("parallel")) == before) << "the groups before the String";
      EXPECT_TRUE(convert_binary_groups<ReleaseForm::Release10>(reader, out));
      out.close();
      EXPECT_TRUE(read_file(dir.file("parallel")) == whole) << "the whole drawing";
    }
    // Into a pipe, which takes the jobs in order on the calling thread.
    int pipe_ends[2];
    ASSERT_EQ(::pipe(pipe_ends), 0);
    std::string drained;
    std::thread drain([&] {
      char chunk[4096];
      for (ssize_t n; (n = ::read(pipe_ends[0], chunk, sizeof chunk)) > 0;) {
        drained.append(chunk, static_cast<std::size_t>(n));
      }
    });
    {
      FailureRecord failures(FailureMode::Throw);
      BinaryReader reader;
      reader.file.report_to(failures);
      ASSERT_TRUE(reader.file.open(dir.file("in").c_str()));
      OutputFile out(failures, ASCII_WRITE_FAILURE);
      out.use_descriptor(pipe_ends[1]);
      check_binary_sentinel(reader);
      recognize_binary_release(reader);
      EXPECT_FALSE(convert_rest_in_parallel(reader, out, small_jobs(0)));
      EXPECT_EQ(reader.file.consumed(), static_cast<std::int64_t>(handed_back_at)) << short_groups << " short groups";
      EXPECT_TRUE(convert_binary_groups<ReleaseForm::Release10>(reader, out));
      out.close();
    }
    ::close(pipe_ends[1]);
    drain.join();
    ::close(pipe_ends[0]);
    EXPECT_TRUE(drained == whole) << "the whole drawing through a pipe";
  }
}

// An ASCII line longer than a job ends the pipeline at the start of the job that holds it, on
// a code line whose number the reader takes on.
TEST(ParallelKestrel, LongLineHandedBackBeforeIt) {
  TempDir dir;
  std::string drawing = "  0\nSECTION\n  2\nENTITIES\n";
  for (int i = 0; i < 60; ++i) drawing += " 70\n" + std::to_string(i) + "\n";
  const std::size_t long_line = drawing.size() + 4;
  drawing += "  1\n" + std::string(5000, 'T') + "\n 70\n1\n  0\nENDSEC\n  0\nEOF\n";
  const std::string whole = converted_on_one_thread(dir, TO_BINARY, drawing);
  FailureRecord failures(FailureMode::Throw);
  AsciiReader reader;
  reader.file.report_to(failures);
  ASSERT_TRUE(reader.file.open(dir.file("in").c_str()));
  OutputFile out(failures, BINARY_WRITE_FAILURE);
  ASSERT_TRUE(out.open_truncate(dir.file("parallel").c_str()));
  out.append(whole.data(), BINARY_SENTINEL_SIZE);
  recognize_ascii_release(reader);
  ASSERT_FALSE(convert_ascii_groups<ReleaseForm::Release10>(reader, out, GroupsUntil::HeldLinesRead));
  EXPECT_FALSE(convert_rest_in_parallel(reader, out, small_jobs(0)));
  // The group of the long line begins on its code line, 4 bytes before it; the job that holds
  // it began less than a job's limit before the line.
  const auto at = static_cast<std::size_t>(reader.file.consumed());
  EXPECT_LE(at, long_line - 4);
  EXPECT_GT(at + 128, long_line);
  EXPECT_EQ(reader.line_counter, 1 + std::count(drawing.begin(), drawing.begin() + static_cast<long>(at), '\n'));
  EXPECT_EQ(reader.line_counter % 2, 1) << "a code line";
  EXPECT_TRUE(convert_ascii_groups<ReleaseForm::Release10>(reader, out, GroupsUntil::InputEnd));
  out.close();
  EXPECT_TRUE(read_file(dir.file("parallel")) == whole) << "the whole drawing";
}

TEST(ParallelOspreys, ReadFailureAtEveryOffsetAsSequential) {
  TempDir dir;
  for (const std::string& drawing : {sample(), later_drawing()}) {
    const std::string binary = binary_of(dir, drawing);
    for (std::size_t at = 0; at < binary.size(); at += 89) {
      expect_same(dir, TO_ASCII, OSPREYS_TEXTS, binary, {9, 300}, -1, static_cast<long>(at));
    }
    EXPECT_TRUE(reports_read_failure(dir, TO_ASCII, OSPREYS_TEXTS, static_cast<long>(binary.size() / 2)));
  }
}

TEST(ParallelOspreys, WriteFailureAtEveryOffsetAsSequential) {
  TempDir dir;
  for (const std::string& drawing : {sample(), later_drawing()}) {
    const std::string binary = binary_of(dir, drawing);
    for (std::size_t limit = 0; limit <= drawing.size() + 2000; limit += 41) {
      expect_same(dir, TO_ASCII, OSPREYS_TEXTS, binary, {9, 300}, static_cast<long>(limit));
    }
  }
}

}  // namespace
