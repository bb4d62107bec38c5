// dxfconvert: converts many drawings at once, each in the direction it calls for.

#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

#include "batch/batch_runner.h"
#include "batch/output_target.h"
#include "dxfconvert/version.h"
#include "batch/tree_walk.h"
#include "reports/console.h"
#include "programs/dxfconvert/batch_arguments.h"
#include "programs/dxfconvert/batch_summary.h"
#include "programs/dxfconvert/interruption.h"
#include "programs/dxfconvert/progress_line.h"

namespace {

constexpr int ALL_CONVERTED = 0;
constexpr int SOME_FAILED = 1;
constexpr int USAGE_ERROR = 2;

// Each conversion takes buffers of a few hundred kilobytes and frees them at its end. Left to
// its defaults the allocator maps them afresh for every file and hands them back, and the
// kernel's zeroing of their pages costs a small drawing more than its conversion; kept, the next
// file on the thread takes them as they are.
void keep_freed_buffers() {
  ::mallopt(M_MMAP_THRESHOLD, 16 << 20);
  ::mallopt(M_TRIM_THRESHOLD, 256 << 20);
}

// The name without the slashes that end it ("nd/" is "nd"), so that a file is found as itself.
std::string without_end_slashes(const std::string& path) {
  std::string trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  return trimmed;
}

bool exists(const std::string& path) {
  struct stat info {};
  return ::lstat(without_end_slashes(path).c_str(), &info) == 0;
}

bool is_folder(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// "dxfconvert IN OUT" converts one file into another unless either names a folder or OUT is
// shaped as one ("nd/"), when OUT is the output folder as after -o.
bool into_folder(const BatchArguments& arguments) {
  if (arguments.output_is_folder) return true;
  const std::string& out = arguments.output;
  return (arguments.inputs[0] != "-" && is_folder(arguments.inputs[0])) || is_folder(out) || (!out.empty() && out.back() == '/');
}

// What stops the command line from being carried out, or "".
std::string usage_error(const BatchArguments& arguments, bool folder) {
  const std::string& out = arguments.output;
  for (const std::string& input : arguments.inputs) {
    if (input == "-" && folder) return "standard input (-) is converted into one named OUT: dxfconvert - OUT";
  }
  if (folder && out == "-") return "standard output (-) takes one file: dxfconvert IN -";
  if (!folder || is_folder(out) || !exists(out)) return "";
  if (arguments.output_is_folder) return "-o " + out + " is not a folder";
  return out + " is not a folder";
}

std::vector<FileJob> plan(const BatchArguments& arguments, bool folder, PassedOver& passed) {
  std::vector<FileJob> jobs;
  if (!folder) {
    struct stat info {};
    const std::string& in = arguments.inputs[0];
    const std::int64_t size = in != "-" && ::stat(in.c_str(), &info) == 0 ? info.st_size : 0;
    jobs.push_back(FileJob{in, arguments.output, size});
    return jobs;
  }
  for (const std::string& input : arguments.inputs) {
    plan_input(input, arguments.output, jobs, WalkChoice{arguments.all_files}, &passed);
  }
  refuse_shared_outputs(jobs);
  return jobs;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Said on standard error when the folders given hold nothing to convert: not a failure (a
// folder that files arrive in is often empty), but never a silent "0 files".
std::string nothing_to_convert(const BatchArguments& arguments, const PassedOver& passed) {
  if (arguments.all_files) return "dxfconvert: nothing to convert: no file below the folders given begins as a drawing\n";
  std::string line = "dxfconvert: nothing to convert: no file below the folders given is named *.dxf";
  if (passed.not_named != 0) line += " (--all-files takes every drawing, whatever its name)";
  return line + "\n";
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> words(argv + 1, argv + argc);
  const ParsedArguments parsed = parse_batch_arguments(words);
  if (!parsed.error.empty()) {
    console_err("dxfconvert: " + parsed.error + "\n" + std::string(BATCH_USAGE));
    return USAGE_ERROR;
  }
  const BatchArguments& arguments = parsed.arguments;
  if (arguments.help) {
    console_out(BATCH_USAGE);
    return ALL_CONVERTED;
  }
  if (arguments.version) {
    console_out("dxfconvert " DXFCONVERT_VERSION "\n");
    return ALL_CONVERTED;
  }
  const bool folder = into_folder(arguments);
  if (const std::string wrong = usage_error(arguments, folder); !wrong.empty()) {
    console_err("dxfconvert: " + wrong + "\n" + std::string(BATCH_USAGE));
    return USAGE_ERROR;
  }
  const bool summary_to_err = !folder && (arguments.output == "-" || is_standard_output(arguments.output));

  const auto start = std::chrono::steady_clock::now();
  keep_freed_buffers();
  end_batch_on_interruption();
  PassedOver passed;
  const std::vector<FileJob> jobs = plan(arguments, folder, passed);
  const std::int64_t bytes =
      std::accumulate(jobs.begin(), jobs.end(), std::int64_t{0}, [](std::int64_t sum, const FileJob& job) { return sum + job.size; });

  ProgressLine progress(::isatty(STDERR_FILENO) == 1, start, jobs.size(), bytes);
  // The summary follows a drawing written to standard output on standard error instead.
  const auto print_summary = [summary_to_err](const std::string& line) {
    if (summary_to_err) {
      console_err(line);
    } else {
      console_out(line);
    }
  };
  report_interruption_with([&] {
    BatchTally so_far = progress.halt();
    so_far.passed = passed;
    console_err(interruption_line(so_far));
    print_summary(summary_line(so_far, seconds_since(start)));
  });
  const BatchSettings settings{arguments.direction, arguments.update, arguments.keep_partial, arguments.release};
  run_batch(jobs, settings, arguments.workers, [&](std::size_t index, const FileOutcome& outcome) {
    progress.count(jobs[index].size, outcome);
    if (outcome.status == FileStatus::Failed) progress.print(failure_line(jobs[index].input, outcome.report));
    if (outcome.status == FileStatus::Converted && outcome.warning != dxfconvert::Warning::None) {
      progress.print(warning_line(jobs[index].input, outcome.warning));
    }
  });
  end_without_interruption();
  BatchTally tally = progress.finish();
  tally.passed = passed;
  print_summary(summary_line(tally, seconds_since(start)));
  if (jobs.empty()) console_err(nothing_to_convert(arguments, passed));
  return tally.failed == 0 ? ALL_CONVERTED : SOME_FAILED;
}
