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

bool exists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

bool is_folder(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// "dxfconvert IN OUT" converts one file into another unless either names a folder, when OUT is
// the output folder as after -o.
std::vector<FileJob> plan(const BatchArguments& arguments) {
  std::vector<FileJob> jobs;
  if (!arguments.output_is_folder && !is_folder(arguments.inputs[0]) && !is_folder(arguments.output)) {
    struct stat info {};
    const std::int64_t size = ::stat(arguments.inputs[0].c_str(), &info) == 0 ? info.st_size : 0;
    jobs.push_back(FileJob{arguments.inputs[0], arguments.output, size});
    return jobs;
  }
  for (const std::string& input : arguments.inputs) plan_input(input, arguments.output, jobs);
  refuse_shared_outputs(jobs);
  return jobs;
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
  if (arguments.output_is_folder && !is_folder(arguments.output) && exists(arguments.output)) {
    console_err("dxfconvert: -o " + arguments.output + " is not a folder\n" + std::string(BATCH_USAGE));
    return USAGE_ERROR;
  }

  const auto start = std::chrono::steady_clock::now();
  keep_freed_buffers();
  remove_temporaries_on_interruption();
  const std::vector<FileJob> jobs = plan(arguments);
  const std::int64_t bytes =
      std::accumulate(jobs.begin(), jobs.end(), std::int64_t{0}, [](std::int64_t sum, const FileJob& job) { return sum + job.size; });

  ProgressLine progress(::isatty(STDERR_FILENO) == 1, start, jobs.size(), bytes);
  const BatchSettings settings{arguments.direction, arguments.update, arguments.keep_partial};
  run_batch(jobs, settings, arguments.workers, [&](std::size_t index, const FileOutcome& outcome) {
    progress.count(jobs[index].size, outcome);
    if (outcome.status == FileStatus::Failed) progress.print(failure_line(jobs[index].input, outcome.report));
  });
  const BatchTally tally = progress.finish();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  console_out(summary_line(tally, seconds));
  return tally.failed == 0 ? ALL_CONVERTED : SOME_FAILED;
}
