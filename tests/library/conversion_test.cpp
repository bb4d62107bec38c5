// The public conversions against the programs: the same report (code, message, position and
// system text) and the same output bytes for every kind of failure the programs' suites show,
// and the programs' bytes from memory and from descriptors; detection; conversions on eight
// threads at once; the refusal of one file on both sides; and many failing conversions that
// leave nothing behind.

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "dxfconvert/conversion.h"
#include "library/settings_conversion.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

namespace {

using dxfconvert::ConversionOptions;
using dxfconvert::ConversionResult;
using dxfconvert::Direction;

// Every input large enough for the pipeline, cut into jobs of `job_bytes`: the settings of the
// one conversion they are given to.
ConversionSettings small_jobs(std::size_t job_bytes) {
  ConversionSettings settings;
  settings.pipeline.min_input = 0;
  settings.pipeline.job_bytes = job_bytes;
  return settings;
}

const std::string SAMPLE_ASCII = read_file(std::string(SAMPLES_DIR) + "/floor_plan.dxf");
const std::string LATER_ASCII = read_file(std::string(SAMPLES_DIR) + "/bracket_r2000.dxf");

// A drawing in the other encoding, made by the program (which completes, unless said).
std::string converted_by(const char* program, const std::string& input, bool completes = true) {
  TempDir dir;
  write_file(dir.file("in"), input);
  const ProgramRun run = run_program(program, {dir.file("in"), dir.file("out")});
  EXPECT_EQ(run.status, completes ? 0 : 1) << run.out;
  return read_file(dir.file("out"));
}

const std::string SAMPLE_BINARY = converted_by(KESTREL_PATH, SAMPLE_ASCII);

// The first `count` lines of `text`, line ends included.
std::string first_lines(const std::string& text, std::size_t count) {
  std::size_t end = 0;
  for (std::size_t i = 0; i < count; ++i) end = text.find('\n', end) + 1;
  return text.substr(0, end);
}

// Drawings that end in a report after many groups: a value line missing, and the same after a
// real out of range.
const std::string ASCII_VALUE_MISSING = first_lines(SAMPLE_ASCII, 200) + "10\n";
const std::string ASCII_RANGE_THEN_MISSING = first_lines(SAMPLE_ASCII, 300) + "40\n1e400\n10\n";
const std::string LATER_BINARY = converted_by(KESTREL_PATH, LATER_ASCII);

// Sets a file-size limit for as long as it lives, as the programs' suites run them under one.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(long bytes) : active_(bytes >= 0) {
    if (!active_) return;
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{static_cast<rlim_t>(bytes), saved_.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    if (active_) ::setrlimit(RLIMIT_FSIZE, &saved_);
  }

 private:
  bool active_;
  rlimit saved_{};
};

// What the console shows after the start and wait messages for a result.
std::string console_after_start(const ConversionResult& result) {
  return result ? "\nConvertion complete." : result.report.stdout_text();
}

struct Case {
  const char* name;
  bool to_binary;
  std::string input;          // written to the input file, unless `input_name` names another
  const char* input_name;     // nullptr: the test's input file
  const char* output_name;    // nullptr: the test's output file
  long file_size_limit;       // -1: none
};

// The program and the library on the same files give the same console text, status and output.
void expect_as_program(const Case& c) {
  SCOPED_TRACE(c.name);
  TempDir dir;
  const std::string in = c.input_name != nullptr ? std::string(c.input_name) : dir.file("in");
  const std::string out = c.output_name != nullptr ? std::string(c.output_name) : dir.file("out");
  if (c.input_name == nullptr) write_file(in, c.input);
  const char* program = c.to_binary ? KESTREL_PATH : OSPREYS_PATH;
  RunConditions conditions;
  conditions.file_size_limit = c.file_size_limit;
  const ProgramRun run = run_program(program, {in, out}, conditions);
  const bool wrote = c.output_name == nullptr && file_exists(out);
  const std::string program_output = wrote ? read_file(out) : "";
  if (wrote) ::unlink(out.c_str());

  ConversionResult result;
  {
    FileSizeLimit limit(c.file_size_limit);
    result = dxfconvert::convert_file(in.c_str(), out.c_str(),
                                      {.direction = c.to_binary ? Direction::AsciiToBinary : Direction::BinaryToAscii});
  }
  const std::string start =
      c.to_binary ? start_text("ascii", in, "binary", out) : start_text("binary", in, "ascii", out);
  EXPECT_EQ(start + console_after_start(result), run.out);
  EXPECT_EQ(result ? "" : result.report.stderr_text(), run.err);
  EXPECT_EQ(result ? 0 : 1, run.status);
  EXPECT_EQ(c.output_name == nullptr && file_exists(out), wrote);
  if (wrote) {
    EXPECT_EQ(read_file(out), program_output);
  }
  if (!result) {
    EXPECT_EQ("Dos error : " + result.report.system_text + "\n", result.report.stderr_text());
  }
}

TEST(LibraryAsProgram, EveryKindOfReport) {
  const std::string later_hex = "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n310\nABC\n  0\nEOF\n";
  std::vector<Case> cases = {
      {"completed", true, SAMPLE_ASCII, nullptr, nullptr, -1},
      {"completed later release", false, LATER_BINARY, nullptr, nullptr, -1},
      {"empty ascii", true, "", nullptr, nullptr, -1},
      {"value line missing", true, "0\nLINE\n10\n", nullptr, nullptr, -1},
      {"range condition shown", true, "40\n1e400\n", nullptr, nullptr, -1},
      {"hex chunk corrupted", true, later_hex, nullptr, nullptr, -1},
      {"empty binary", false, "", nullptr, nullptr, -1},
      {"not a binary drawing", false, SAMPLE_ASCII, nullptr, nullptr, -1},
      {"missing input", true, "", "/nonexistent/in.dxf", nullptr, -1},
      {"missing binary input", false, "", "/nonexistent/in.bin", nullptr, -1},
      {"input is a directory", true, "", "/", nullptr, -1},
      {"output cannot be created", true, SAMPLE_ASCII, nullptr, "/nonexistent/out.bin", -1},
      {"binary output cannot be created", false, SAMPLE_BINARY, nullptr, "/nonexistent/out.dxf", -1},
      {"full disk", true, SAMPLE_ASCII, nullptr, "/dev/full", -1},
      {"full disk ascii", false, SAMPLE_BINARY, nullptr, "/dev/full", -1},
  };
  // Cut drawings: each encoding cut inside a code, a String and a number.
  for (std::size_t at : {1u, 7u, 30u, 500u, 2001u}) {
    cases.push_back({"ascii cut", true, SAMPLE_ASCII.substr(0, at), nullptr, nullptr, -1});
  }
  for (std::size_t at : {23u, 24u, 40u, 501u, 3333u}) {
    cases.push_back({"binary cut", false, SAMPLE_BINARY.substr(0, at), nullptr, nullptr, -1});
  }
  // Size limits: in the sentinel, on a code and in a value.
  for (long limit : {0L, 10L, 22L, 23L, 100L, 1001L}) {
    cases.push_back({"size limit", true, SAMPLE_ASCII, nullptr, nullptr, limit});
    cases.push_back({"size limit ascii", false, SAMPLE_BINARY, nullptr, nullptr, limit});
  }
  for (const Case& c : cases) expect_as_program(c);
}

// A read that fails, as on a descriptor of a folder: the report the ASCII reader gives for the
// line it could not read, with the condition's text, and nothing but the sentinel written.
TEST(LibraryReports, ReadFailureOnADescriptor) {
  TempDir dir;
  const int folder = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(folder, 0);
  std::string output;
  const int out = ::open(dir.file("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const ConversionResult result = dxfconvert::convert_descriptor(folder, out, {.direction = Direction::AsciiToBinary});
  ::close(out);
  ::close(folder);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.report.stdout_text(), "\nUnable to read ascii dxf.  9\nReading position 1\n");
  EXPECT_EQ(result.report.stderr_text(), "Dos error : Permission denied\n");
  EXPECT_EQ(read_file(dir.file("out")).size(), 22u);
}

TEST(LibraryEnds, MemoryToMemoryGivesTheProgramsBytes) {
  struct Pair {
    const std::string* input;
    const std::string* expected;
    Direction direction;
  };
  const std::string later_ascii = converted_by(OSPREYS_PATH, LATER_BINARY);
  const std::string sample_back = converted_by(OSPREYS_PATH, SAMPLE_BINARY);
  for (const Pair& p : {Pair{&SAMPLE_ASCII, &SAMPLE_BINARY, Direction::AsciiToBinary},
                        Pair{&LATER_ASCII, &LATER_BINARY, Direction::AsciiToBinary},
                        Pair{&SAMPLE_BINARY, &sample_back, Direction::BinaryToAscii},
                        Pair{&LATER_BINARY, &later_ascii, Direction::BinaryToAscii}}) {
    for (Direction direction : {p.direction, Direction::Detect}) {
      std::string output = "left over";
      const ConversionResult result = dxfconvert::convert_memory(*p.input, output, {.direction = direction});
      EXPECT_TRUE(result) << result.report.stdout_text();
      EXPECT_EQ(result.direction, p.direction);
      EXPECT_EQ(output, *p.expected);
    }
  }
  // Through the pipeline too (every input large enough, in small jobs), memory gets the same.
  for (const Pair& p : {Pair{&SAMPLE_ASCII, &SAMPLE_BINARY, Direction::AsciiToBinary},
                        Pair{&LATER_BINARY, &later_ascii, Direction::BinaryToAscii}}) {
    std::string output;
    EXPECT_TRUE(dxfconvert::convert_memory(*p.input, output, {.direction = p.direction, .threads = 3}, small_jobs(500)));
    EXPECT_EQ(output, *p.expected);
  }

  // A failure keeps what was written before it.
  std::string output;
  const ConversionResult cut = dxfconvert::convert_memory(SAMPLE_BINARY.substr(0, 501), output);
  ASSERT_FALSE(cut);
  EXPECT_TRUE(cut.report.code == 7 || cut.report.code == 8) << cut.report.code;
  EXPECT_EQ(cut.report.position, 501);
  EXPECT_EQ(output, sample_back.substr(0, output.size()));
  EXPECT_FALSE(output.empty());
}

// Bytes fed to a pipe by one thread and read from another pipe by another.
ConversionResult through_pipes(const std::string& input, std::string& output, const ConversionOptions& options) {
  int in[2];
  int out[2];
  if (::pipe(in) != 0 || ::pipe(out) != 0) throw std::runtime_error("pipe");
  std::thread feeder([&] {
    for (std::size_t done = 0; done < input.size();) {
      const std::size_t part = std::min<std::size_t>(4096, input.size() - done);  // small writes: short reads
      const ssize_t n = ::write(in[1], input.data() + done, part);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ::close(in[1]);
  });
  std::thread drain([&] {
    char chunk[65536];
    for (ssize_t n; (n = ::read(out[0], chunk, sizeof chunk)) > 0;) output.append(chunk, static_cast<std::size_t>(n));
  });
  const ConversionResult result = dxfconvert::convert_descriptor(in[0], out[1], options);
  ::close(out[1]);
  feeder.join();
  drain.join();
  ::close(in[0]);
  ::close(out[0]);
  return result;
}

// Strings by the caret rule of the 2-byte form through every end of the library: memory (one
// thread and the pipeline in jobs of a few bytes, so that jobs begin between a caret and its
// character) and descriptors, both ways, against bytes written out by hand.
TEST(LibraryEnds, CaretRuleThroughEveryEnd) {
  const std::string opening = "0\r\nSECTION\r\n2\r\nHEADER\r\n9\r\n$ACADVER\r\n1\r\nAC1032\r\n";
  const std::string ascii = opening + "1\r\nthis is a Mtext^Jwith multiple lines in it\r\n1000\r\n^ end^ \r\n" +
                            "1000\r\n^M^I^Z\r\n0\r\nEOF\r\n";
  using namespace std::string_literals;
  const std::string binary = "AutoCAD Binary DXF\r\n\x1a\0"s + "\0\0SECTION\0\2\0HEADER\0\x09\0$ACADVER\0\1\0AC1032\0"s +
                             "\1\0this is a Mtext\nwith multiple lines in it\0"s + "\xe8\3^end^\0\xe8\3\r\t\x1a\0\0\0EOF\0"s;
  for (std::size_t job_bytes : {std::size_t{0}, std::size_t{1}, std::size_t{3}, std::size_t{7}}) {
    SCOPED_TRACE(job_bytes == 0 ? "one thread" : "jobs of " + std::to_string(job_bytes) + " bytes");
    const ConversionSettings settings = job_bytes == 0 ? ConversionSettings{} : small_jobs(job_bytes);
    const unsigned threads = job_bytes == 0 ? 1 : 3;
    std::string output;
    EXPECT_TRUE(dxfconvert::convert_memory(ascii, output, {.threads = threads}, settings));
    EXPECT_EQ(output, binary);
    output.clear();
    EXPECT_TRUE(dxfconvert::convert_memory(binary, output, {.threads = threads}, settings));
    EXPECT_EQ(output, ascii);
  }
  std::string output;
  EXPECT_TRUE(through_pipes(ascii, output, {}));
  EXPECT_EQ(output, binary);
  output.clear();
  EXPECT_TRUE(through_pipes(binary, output, {}));
  EXPECT_EQ(output, ascii);
}

TEST(LibraryEnds, DescriptorToDescriptorGivesTheProgramsBytes) {
  const std::string sample_back = converted_by(OSPREYS_PATH, SAMPLE_BINARY);
  std::string binary;
  EXPECT_TRUE(through_pipes(SAMPLE_ASCII, binary, {.direction = Direction::AsciiToBinary}));
  EXPECT_EQ(binary, SAMPLE_BINARY);
  // Detection reads the pipe's first bytes, and the conversion still sees them.
  std::string ascii;
  const ConversionResult detected = through_pipes(SAMPLE_BINARY, ascii, {});
  EXPECT_TRUE(detected);
  EXPECT_EQ(detected.direction, Direction::BinaryToAscii);
  EXPECT_EQ(ascii, sample_back);
  std::string cut;
  const ConversionResult failed = through_pipes(ASCII_VALUE_MISSING, cut, {});
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.direction, Direction::AsciiToBinary);
  EXPECT_EQ(failed.report.stdout_text(), "\nUnable to read ascii dxf.  11\nReading position 202\n");
  EXPECT_EQ(cut, converted_by(KESTREL_PATH, ASCII_VALUE_MISSING, false));
}

TEST(LibraryDetection, SentinelDecides) {
  const std::string sentinel = SAMPLE_BINARY.substr(0, 22);
  EXPECT_EQ(dxfconvert::detect_direction(sentinel), Direction::BinaryToAscii);
  EXPECT_EQ(dxfconvert::detect_direction(SAMPLE_BINARY), Direction::BinaryToAscii);
  EXPECT_EQ(dxfconvert::detect_direction(sentinel.substr(0, 21)), Direction::AsciiToBinary);
  EXPECT_EQ(dxfconvert::detect_direction(""), Direction::AsciiToBinary);
  EXPECT_EQ(dxfconvert::detect_direction(SAMPLE_ASCII), Direction::AsciiToBinary);
  std::string wrong = sentinel;
  wrong[21] = 'X';
  EXPECT_EQ(dxfconvert::detect_direction(wrong), Direction::AsciiToBinary);
  // A file too short to hold the sentinel is an ASCII drawing, and reported as one.
  TempDir dir;
  write_file(dir.file("short"), sentinel.substr(0, 5));
  const ConversionResult result = dxfconvert::convert_file(dir.file("short").c_str(), dir.file("out").c_str());
  EXPECT_EQ(result.direction, Direction::AsciiToBinary);
  EXPECT_EQ(result.report.code, 10);
}

// Eight threads convert different drawings at once, each through the pipeline, and each gives
// what it gives on one thread alone.
TEST(LibraryThreads, EightConversionsAtOnceAsEachAlone) {
  const ConversionSettings settings = small_jobs(700);  // every file through the pipeline, in small jobs
  std::vector<std::string> inputs = {SAMPLE_ASCII, SAMPLE_BINARY, LATER_ASCII, LATER_BINARY,
                                     ASCII_VALUE_MISSING, SAMPLE_BINARY.substr(0, 501),
                                     LATER_ASCII + "999\nafter\n", ASCII_RANGE_THEN_MISSING};
  TempDir dir;
  struct Outcome {
    ConversionResult result;
    std::string output;
  };
  auto convert = [&](std::size_t i, unsigned threads, const char* tag) {
    const std::string in = dir.file("in" + std::to_string(i));
    const std::string out = dir.file(std::string(tag) + std::to_string(i));
    Outcome o;
    o.result = dxfconvert::convert_file(in.c_str(), out.c_str(), {.threads = threads}, settings);
    o.output = read_file(out);
    return o;
  };
  std::vector<Outcome> alone;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    write_file(dir.file("in" + std::to_string(i)), inputs[i]);
    alone.push_back(convert(i, 1, "alone"));
  }
  std::vector<Outcome> together(inputs.size());
  for (int round = 0; round < 3; ++round) {
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
      threads.emplace_back([&, i] { together[i] = convert(i, 3, "together"); });
    }
    for (std::thread& t : threads) t.join();
    for (std::size_t i = 0; i < inputs.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(together[i].result.status, alone[i].result.status);
      EXPECT_EQ(together[i].result.report.stdout_text(), alone[i].result.report.stdout_text());
      EXPECT_EQ(together[i].result.report.stderr_text(), alone[i].result.report.stderr_text());
      EXPECT_EQ(together[i].output, alone[i].output);
    }
  }
  // Some of them fail, with their own conditions, and those are not seen by the others.
  EXPECT_FALSE(alone[4].result);
  EXPECT_EQ(alone[7].result.report.system_text, "Result too large");
  EXPECT_EQ(alone[4].result.report.system_text, "Error 0");
}

struct ReportInput {
  std::string bytes;
  Direction direction;
};

// Drawings whole and cut, each failing its own way, across reader blocks and pipeline jobs.
std::vector<ReportInput> report_inputs() {
  using Input = ReportInput;
  std::vector<Input> inputs = {{ASCII_VALUE_MISSING, Direction::AsciiToBinary},
                               {ASCII_RANGE_THEN_MISSING, Direction::AsciiToBinary},
                               {"40\n1e400\n", Direction::AsciiToBinary},
                               {"", Direction::BinaryToAscii},
                               {SAMPLE_ASCII, Direction::BinaryToAscii},
                               {LATER_BINARY.substr(0, LATER_BINARY.size() - 3), Direction::BinaryToAscii}};
  for (std::size_t at : {7u, 500u, 2001u}) inputs.push_back({SAMPLE_ASCII.substr(0, at), Direction::AsciiToBinary});
  for (std::size_t at : {24u, 501u, 3333u}) inputs.push_back({SAMPLE_BINARY.substr(0, at), Direction::BinaryToAscii});
  // A value too long to split, past the one-thread reader's first block: the pipeline hands
  // the conversion back there, and that reader goes on from it in the caller's bytes.
  std::string long_value = "  0\nSECTION\n  2\nENTITIES\n";
  for (int i = 0; i < 50000; ++i) long_value += " 70\n" + std::to_string(i % 10) + "\n";
  long_value += "  1\n" + std::string(70000, 'x') + "\n 70\n1\n  0\nENDSEC\n  0\nEOF\n";
  const std::string long_binary = converted_by(KESTREL_PATH, long_value);
  inputs.push_back({long_value, Direction::AsciiToBinary});
  inputs.push_back({long_value.substr(0, long_value.size() - 20000), Direction::AsciiToBinary});
  inputs.push_back({long_binary, Direction::BinaryToAscii});
  inputs.push_back({long_binary.substr(0, long_binary.size() - 20000), Direction::BinaryToAscii});
  return inputs;
}

// Memory read in place gives every result and every byte the file conversion gives, on this
// thread and in the pipeline's small jobs (where the splitter reads the caller's bytes on from
// where the one-thread reader stopped).
TEST(LibraryEnds, MemoryReportsAsTheFileConversion) {
  const std::vector<ReportInput> inputs = report_inputs();
  for (const bool pipeline : {false, true}) {
    const ConversionSettings settings = pipeline ? small_jobs(300) : ConversionSettings{};
    for (const ReportInput& input : inputs) {
      SCOPED_TRACE(testing::Message() << "pipeline " << pipeline << ", input of " << input.bytes.size() << " bytes");
      TempDir dir;
      write_file(dir.file("in"), input.bytes);
      const ConversionOptions options{.direction = input.direction, .threads = pipeline ? 3u : 1u};
      const ConversionResult by_file =
          dxfconvert::convert_file(dir.file("in").c_str(), dir.file("out").c_str(), options, settings);
      std::string output = "left over";
      const ConversionResult by_memory = dxfconvert::convert_memory(input.bytes, output, options, settings);
      EXPECT_EQ(by_memory.completed(), by_file.completed());
      EXPECT_EQ(by_memory.report.stdout_text(), by_file.report.stdout_text());
      EXPECT_EQ(by_memory.report.stderr_text(), by_file.report.stderr_text());
      EXPECT_EQ(by_memory.report.position, by_file.report.position);
      EXPECT_EQ(output, read_file(dir.file("out")));
    }
  }
}

// The caller's functions as both ends: the input handed over `chunk` bytes at most at a time
// (failing with `failure` after `fail_after` bytes, when set), the output taken `taken` bytes at
// most at a time (refused from `refuse_after` bytes on).
struct StreamEnds {
  std::string_view input;
  std::size_t chunk = 1;
  std::size_t fail_after = SIZE_MAX;
  int failure = EIO;
  std::string output{};
  std::size_t taken = SIZE_MAX;
  std::size_t refuse_after = SIZE_MAX;
  std::size_t at = 0;

  static std::ptrdiff_t pull(void* context, char* into, std::size_t room) {
    StreamEnds& ends = *static_cast<StreamEnds*>(context);
    if (ends.at >= ends.fail_after) {
      errno = ends.failure;
      return -1;
    }
    const std::size_t n = std::min({room, ends.chunk, ends.input.size() - ends.at, ends.fail_after - ends.at});
    std::memcpy(into, ends.input.data() + ends.at, n);
    ends.at += n;
    return static_cast<std::ptrdiff_t>(n);
  }
  static std::ptrdiff_t push(void* context, const char* data, std::size_t size) {
    StreamEnds& ends = *static_cast<StreamEnds*>(context);
    if (ends.output.size() >= ends.refuse_after) {
      errno = ENOSPC;
      return -1;
    }
    const std::size_t n = std::min({size, ends.taken, ends.refuse_after - ends.output.size()});
    ends.output.append(data, n);
    return static_cast<std::ptrdiff_t>(n);
  }
  ConversionResult convert(const ConversionOptions& options, const ConversionSettings& settings = {}) {
    return dxfconvert::convert_streams({.pull = pull, .pull_context = this, .push = push, .push_context = this}, options,
                                       settings);
  }
};

// The caller's functions give every result and every byte a pipe gives (the file conversion's,
// as no pipe is read in parallel), whatever the chunks and however little each write takes.
TEST(LibraryEnds, StreamsReportAsTheFileConversion) {
  for (const ReportInput& input : report_inputs()) {
    TempDir dir;
    write_file(dir.file("in"), input.bytes);
    const ConversionOptions options{.direction = input.direction};
    const ConversionResult by_file = dxfconvert::convert_file(dir.file("in").c_str(), dir.file("out").c_str(), options);
    for (const auto& [chunk, taken] : {std::pair<std::size_t, std::size_t>{1, 1}, {7, 3}, {70000, SIZE_MAX}}) {
      SCOPED_TRACE(testing::Message() << "input of " << input.bytes.size() << " bytes in chunks of " << chunk);
      StreamEnds ends{.input = input.bytes, .chunk = chunk, .taken = taken};
      const ConversionResult by_streams = ends.convert(options);
      EXPECT_EQ(by_streams.completed(), by_file.completed());
      EXPECT_EQ(by_streams.report.stdout_text(), by_file.report.stdout_text());
      EXPECT_EQ(by_streams.report.stderr_text(), by_file.report.stderr_text());
      EXPECT_EQ(by_streams.report.position, by_file.report.position);
      EXPECT_EQ(ends.output, read_file(dir.file("out")));
    }
  }
}

// A failed pull is a failed read where the bytes handed over end; a refused push a failed write
// where the bytes taken end, as a descriptor's would be.
TEST(LibraryEnds, StreamsThatFailReportWhereTheyFailed) {
  StreamEnds reading{.input = SAMPLE_ASCII, .chunk = 100, .fail_after = 1000};
  const ConversionResult read = reading.convert({.direction = Direction::AsciiToBinary});
  EXPECT_FALSE(read.completed());
  EXPECT_EQ(read.report.message, "Unable to read ascii dxf.");
  EXPECT_EQ(read.report.system_error, EIO);
  const std::string cut = converted_by(KESTREL_PATH, SAMPLE_ASCII.substr(0, 1000));
  EXPECT_FALSE(reading.output.empty());
  EXPECT_EQ(reading.output, cut.substr(0, reading.output.size()));

  TempDir dir;
  write_file(dir.file("in"), SAMPLE_ASCII);
  const ConversionResult full = dxfconvert::convert_file(dir.file("in").c_str(), "/dev/full", {});
  StreamEnds writing{.input = SAMPLE_ASCII, .chunk = 4096, .refuse_after = 0};
  const ConversionResult written = writing.convert({});
  EXPECT_FALSE(written.completed());
  EXPECT_EQ(written.report.stdout_text(), full.report.stdout_text());
  EXPECT_EQ(written.report.stderr_text(), full.report.stderr_text());
}

std::size_t open_descriptors() {
  std::size_t count = 0;
  DIR* fds = ::opendir("/proc/self/fd");
  while (::readdir(fds) != nullptr) ++count;
  ::closedir(fds);
  return count;
}

// The refusal the programs print, as the library gives it: plain, code 61, nothing else.
void expect_refused(const ConversionResult& result, const std::string& what) {
  EXPECT_FALSE(result.completed()) << what;
  EXPECT_TRUE(result.report.plain) << what;
  EXPECT_EQ(result.report.code, 61) << what;
  EXPECT_EQ(result.report.message, "To Dangerous to attempt change into same filename!") << what;
  EXPECT_EQ(result.report.position, 0) << what;
  EXPECT_EQ(result.report.system_error, 0) << what;
  EXPECT_EQ(result.report.stdout_text(), " To Dangerous to attempt change into same filename!  61\n") << what;
  EXPECT_EQ(result.report.stderr_text(), "") << what;
}

// Every name of the input as the output, in both directions and detected: refused before
// anything is opened, the input left as it was and no descriptor left open. A FIFO would block
// an open for reading until a writer came, and a missing file would be reported as an input
// that cannot be opened (28), had either been opened first.
TEST(LibraryRefusal, OneFileUnderTwoNamesIsRefusedBeforeAnythingOpens) {
  TempDir dir;
  const std::string ascii = dir.file("plan.dxf");
  const std::string binary = dir.file("plan.dxb");
  write_file(ascii, SAMPLE_ASCII);
  write_file(binary, SAMPLE_BINARY);
  ASSERT_EQ(::link(ascii.c_str(), dir.file("hard.dxf").c_str()), 0);
  ASSERT_EQ(::symlink(ascii.c_str(), dir.file("link.dxf").c_str()), 0);
  ASSERT_EQ(::symlink("link.dxf", dir.file("link_to_link.dxf").c_str()), 0);
  ASSERT_EQ(::symlink(binary.c_str(), dir.file("link.dxb").c_str()), 0);
  ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
  const struct {
    std::string input, output;
  } pairs[] = {
      {ascii, ascii},
      {ascii, dir.path() + "/./plan.dxf"},
      {ascii, dir.file("hard.dxf")},
      {ascii, dir.file("link.dxf")},
      {dir.file("link_to_link.dxf"), ascii},
      {dir.file("link.dxb"), binary},
      {binary, dir.file("link.dxb")},
      {dir.file("fifo"), dir.file("fifo")},
      {dir.file("missing"), dir.file("missing")},
  };
  const std::size_t before = open_descriptors();
  ::alarm(60);  // an open of the FIFO would wait for ever: end the test instead
  for (const auto& pair : pairs) {
    for (const Direction direction : {Direction::Detect, Direction::AsciiToBinary, Direction::BinaryToAscii}) {
      expect_refused(dxfconvert::convert_file(pair.input.c_str(), pair.output.c_str(), {.direction = direction}),
                     pair.input + " -> " + pair.output);
    }
  }
  ::alarm(0);
  EXPECT_EQ(open_descriptors(), before);
  EXPECT_EQ(read_file(ascii), SAMPLE_ASCII);
  EXPECT_EQ(read_file(binary), SAMPLE_BINARY);
  EXPECT_FALSE(file_exists(dir.file("missing")));
}

// Two descriptors of one regular file would read the drawing while overwriting it; a pipe is
// two streams and is converted.
TEST(LibraryRefusal, TwoDescriptorsOfOneRegularFile) {
  TempDir dir;
  const std::string plan = dir.file("plan.dxf");
  write_file(plan, SAMPLE_ASCII);
  const int both = ::open(plan.c_str(), O_RDWR);
  const int reading = ::open(plan.c_str(), O_RDONLY);
  const int appending = ::open(plan.c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(both, 0);
  ASSERT_GE(reading, 0);
  ASSERT_GE(appending, 0);
  expect_refused(dxfconvert::convert_descriptor(both, both), "one descriptor both ways");
  expect_refused(dxfconvert::convert_descriptor(reading, appending), "read and append");
  ::close(both);
  ::close(reading);
  ::close(appending);
  EXPECT_EQ(read_file(plan), SAMPLE_ASCII);

  const int input = ::open(plan.c_str(), O_RDONLY);
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  std::string through_pipe;
  std::thread reader([&] {
    char chunk[65536];
    for (ssize_t n; (n = ::read(pipe_ends[0], chunk, sizeof chunk)) > 0;) through_pipe.append(chunk, static_cast<std::size_t>(n));
  });
  EXPECT_TRUE(dxfconvert::convert_descriptor(input, pipe_ends[1]).completed());
  ::close(pipe_ends[1]);
  reader.join();
  ::close(pipe_ends[0]);
  ::close(input);
  EXPECT_EQ(through_pipe, SAMPLE_BINARY);
}

// Many failing conversions, of every end, leave no descriptor open; the sanitizer build's leak
// check at the end of the process finds any storage they kept.
TEST(LibraryResources, TenThousandFailuresLeaveNothingBehind) {
  TempDir dir;
  const std::string missing = dir.file("missing");
  const std::string out = dir.file("out");
  const std::string& cut = ASCII_VALUE_MISSING;
  const std::string cut_binary = SAMPLE_BINARY.substr(0, 501);
  write_file(dir.file("cut"), cut);
  const std::size_t before = open_descriptors();
  int failures = 0;
  for (int i = 0; i < 10000; ++i) {
    std::string output;
    ConversionResult result;
    switch (i % 5) {
      case 0: result = dxfconvert::convert_memory(cut, output); break;
      case 1: result = dxfconvert::convert_memory(cut_binary, output); break;
      case 2: result = dxfconvert::convert_file(missing.c_str(), out.c_str()); break;
      case 3: result = dxfconvert::convert_file(dir.file("cut").c_str(), "/dev/full"); break;
      case 4: result = dxfconvert::convert_file(dir.file("cut").c_str(), out.c_str()); break;
    }
    failures += result ? 0 : 1;
  }
  EXPECT_EQ(failures, 10000);
  EXPECT_EQ(open_descriptors(), before);
}

}  // namespace
