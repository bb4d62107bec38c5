#include "batch/file_conversion.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "batch/batch_reports.h"
#include "batch/temporary_files.h"
#include "convert/files/same_file.h"
#include "library/public_report.h"

namespace {

FileOutcome failed(dxfconvert::Report report) {
  FileOutcome outcome;
  outcome.status = FileStatus::Failed;
  outcome.report = std::move(report);
  return outcome;
}

bool not_older(const struct stat& output, const struct stat& input) {
  if (output.st_mtim.tv_sec != input.st_mtim.tv_sec) return output.st_mtim.tv_sec > input.st_mtim.tv_sec;
  return output.st_mtim.tv_nsec >= input.st_mtim.tv_nsec;
}

// Creates every missing folder of `path` above its last name; the failing folder in `failing`.
bool make_folders_above(const std::string& path, std::string& failing) {
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    const std::string folder = path.substr(0, slash);
    if (folder.empty() || folder.back() == '/') continue;
    if (::mkdir(folder.c_str(), 0777) == 0 || errno == EEXIST) continue;
    failing = folder;
    return false;
  }
  return true;
}

// Creates the temporary beside the output. The output's folders are made only when it cannot
// be, so that a batch into an existing tree does not ask for each folder of each file.
bool prepare_temporary(const std::string& output, std::string& temporary, dxfconvert::Report& report) {
  if (make_temporary(output, temporary)) return true;
  if (errno == ENOENT) {
    std::string failing;
    if (!make_folders_above(output, failing)) {
      report = batch_report("Unable to create folder : ", failing, FOLDER_NOT_MADE, errno);
      return false;
    }
    if (make_temporary(output, temporary)) return true;
  }
  report = batch_report("Unable to create a file beside : ", output, TEMPORARY_NOT_MADE, errno);
  return false;
}

dxfconvert::Report planned_report(const FileJob& job) {
  if (job.planned_code == FOLDER_UNREADABLE) {
    return batch_report("Unable to read folder : ", job.input, job.planned_code, job.planned_error);
  }
  return batch_report("Output taken by an earlier input : ", job.output, job.planned_code, job.planned_error);
}

}  // namespace

FileOutcome convert_file_job(const FileJob& job, const BatchSettings& settings, unsigned threads) {
  if (job.planned_code != 0) return failed(planned_report(job));
  // Refused as the programs and the library refuse it, with the same report.
  if (names_same_file(job.input.c_str(), job.output.c_str())) return failed(public_report(same_file_report()));
  struct stat input {};
  const bool input_known = ::stat(job.input.c_str(), &input) == 0;
  if (settings.update && input_known) {
    struct stat output {};
    if (::stat(job.output.c_str(), &output) == 0 && not_older(output, input)) {
      FileOutcome skipped;
      skipped.status = FileStatus::Skipped;
      return skipped;
    }
  }
  std::string temporary;
  dxfconvert::Report not_made;
  if (!prepare_temporary(job.output, temporary, not_made)) return failed(std::move(not_made));
  const dxfconvert::ConversionResult result =
      dxfconvert::convert_file(job.input.c_str(), temporary.c_str(), {.direction = settings.direction, .threads = threads});
  FileOutcome outcome;
  outcome.direction = result.direction;
  if (!result) {
    if (settings.keep_partial) {
      std::rename(temporary.c_str(), (job.output + ".partial").c_str());
    } else {
      ::unlink(temporary.c_str());
    }
    forget_temporary(temporary);
    outcome.status = FileStatus::Failed;
    outcome.report = result.report;
    return outcome;
  }
  struct stat written {};
  if (::stat(temporary.c_str(), &written) == 0) outcome.bytes_out = static_cast<std::int64_t>(written.st_size);
  if (std::rename(temporary.c_str(), job.output.c_str()) != 0) {
    const int condition = errno;
    ::unlink(temporary.c_str());
    forget_temporary(temporary);
    outcome.status = FileStatus::Failed;
    outcome.report = batch_report("Unable to rename a finished file to : ", job.output, NOT_RENAMED, condition);
    return outcome;
  }
  forget_temporary(temporary);
  outcome.bytes_in = input_known ? static_cast<std::int64_t>(input.st_size) : job.size;
  return outcome;
}
