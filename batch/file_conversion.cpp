#include "batch/file_conversion.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "batch/batch_reports.h"
#include "batch/output_target.h"
#include "batch/temporary_files.h"
#include "convert/files/same_file.h"

namespace {

FileOutcome failed(dxfconvert::Report report) {
  FileOutcome outcome;
  outcome.status = FileStatus::Failed;
  outcome.report = std::move(report);
  return outcome;
}

FileOutcome outcome_of(const dxfconvert::ConversionResult& result) {
  FileOutcome outcome;
  outcome.direction = result.direction;
  outcome.warning = result.warning;
  if (!result) {
    outcome.status = FileStatus::Failed;
    outcome.report = result.report;
  }
  return outcome;
}

// The file a name stands for; "-" is standard input or output.
bool identify(const std::string& name, int standard, struct stat& info) {
  return name == "-" ? ::fstat(standard, &info) == 0 : ::stat(name.c_str(), &info) == 0;
}

// Whether writing `output` would replace `input`: the same name, or one existing file (a link,
// a path spelled another way, standard input redirected from it), as names_same_file tells the
// programs and the library, with "-" for standard input and output besides. A stream read and
// written at once (a terminal on both sides) is no file to lose.
bool same_file(const std::string& input, const std::string& output) {
  if (input == output && input != "-") return true;
  struct stat a {};
  struct stat b {};
  if (!identify(input, STDIN_FILENO, a) || !identify(output, STDOUT_FILENO, b)) return false;
  return S_ISREG(a.st_mode) && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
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

// The input as a descriptor: standard input for "-". When it cannot be opened, the library is
// left to open it, so that the failure is its own report, worded as the one-file programs word
// it; the output it is given, "", names no file, and nothing is created.
int open_input(const std::string& input, const dxfconvert::ConversionOptions& options, FileOutcome& refusal) {
  if (input == "-") return STDIN_FILENO;
  const int fd = ::open(input.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) refusal = outcome_of(dxfconvert::convert_file(input.c_str(), "", options));
  return fd;
}

int connect_socket(const std::string& path) {
  sockaddr_un address {};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) {
    errno = ENAMETOOLONG;
    return -1;
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    const int condition = errno;
    ::close(fd);
    errno = condition;
    return -1;
  }
  return fd;
}

std::int64_t regular_size(int fd) {
  struct stat info {};
  return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) ? static_cast<std::int64_t>(info.st_size) : 0;
}

// Into an output that is never replaced: written from its start as a stream, and after a
// failure it keeps what was written, as the one-file programs' output does. No temporary, no
// partial file. The bytes out are counted where the descriptor keeps a position (a file).
FileOutcome convert_in_place(const FileJob& job, const OutputTarget& target, const dxfconvert::ConversionOptions& options) {
  if (target.kind == OutputKind::InPlace && job.input != "-") {
    // The library opens both as for a one-file conversion: a FIFO, a device or a name in /proc
    // is written through, never replaced.
    FileOutcome outcome = outcome_of(dxfconvert::convert_file(job.input.c_str(), target.path.c_str(), options));
    if (outcome.status == FileStatus::Converted) outcome.bytes_in = job.size;
    return outcome;
  }
  FileOutcome refusal;
  const int in = open_input(job.input, options, refusal);
  if (in < 0) return refusal;
  int out = STDOUT_FILENO;
  if (target.kind == OutputKind::Socket) {
    out = connect_socket(target.path);
  } else if (target.kind == OutputKind::InPlace) {
    out = ::open(target.path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  }
  if (out < 0) {
    const int condition = errno;
    if (in != STDIN_FILENO) ::close(in);
    return failed(batch_report("Unable to open for writing : ", target.path, NOT_OPENED, condition));
  }
  const off_t start = ::lseek(out, 0, SEEK_CUR);
  FileOutcome outcome = outcome_of(dxfconvert::convert_descriptor(in, out, options));
  if (outcome.status == FileStatus::Converted) {
    outcome.bytes_in = job.input == "-" ? regular_size(in) : job.size;
    const off_t end = start < 0 ? -1 : ::lseek(out, 0, SEEK_CUR);
    if (end > start) outcome.bytes_out = end - start;
  }
  if (in != STDIN_FILENO) ::close(in);
  if (out != STDOUT_FILENO) ::close(out);
  return outcome;
}

// The converted drawing takes the place of a regular file as that file was: its permissions,
// and its owner and group where the process may give them (the owner is given first, since a
// change of owner clears the set-user-ID bits).
void take_over_file(const std::string& temporary, const struct stat& was) {
  if (::chown(temporary.c_str(), was.st_uid, was.st_gid) != 0) {
    [[maybe_unused]] const int ignored = ::chown(temporary.c_str(), static_cast<uid_t>(-1), was.st_gid);
  }
  ::chmod(temporary.c_str(), was.st_mode & 07777);
}

dxfconvert::ConversionResult convert_into(const std::string& input, const std::string& temporary,
                                          const dxfconvert::ConversionOptions& options) {
  if (input != "-") return dxfconvert::convert_file(input.c_str(), temporary.c_str(), options);
  const int out = ::open(temporary.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (out < 0) {
    dxfconvert::ConversionResult result;
    result.status = dxfconvert::Status::Failed;
    result.report = batch_report("Unable to create a file beside : ", temporary, TEMPORARY_NOT_MADE, errno);
    return result;
  }
  dxfconvert::ConversionResult result = dxfconvert::convert_descriptor(STDIN_FILENO, out, options);
  ::close(out);
  return result;
}

// A stale NAME.partial of an earlier --keep-partial run no longer stands beside a good NAME.
void remove_stale_partial(const std::string& output) {
  const std::string partial = output + ".partial";
  struct stat info {};
  if (::lstat(partial.c_str(), &info) == 0 && S_ISREG(info.st_mode)) ::unlink(partial.c_str());
}

}  // namespace

FileOutcome convert_file_job(const FileJob& job, const BatchSettings& settings, unsigned threads) {
  if (job.planned_code != 0) return failed(planned_report(job));
  // Refused as the programs and the library refuse it, with the same report.
  if (same_file(job.input, job.output)) return failed(same_file_report());
  struct stat input {};
  const bool input_known = job.input != "-" && ::stat(job.input.c_str(), &input) == 0;
  if (settings.update && input_known) {
    struct stat output {};
    if (::stat(job.output.c_str(), &output) == 0 && not_older(output, input)) {
      FileOutcome skipped;
      skipped.status = FileStatus::Skipped;
      return skipped;
    }
  }
  const dxfconvert::ConversionOptions options{.direction = settings.direction, .threads = threads, .release = settings.release};
  const OutputTarget target = find_output_target(job.output);
  if (target.kind != OutputKind::Renamed) return convert_in_place(job, target, options);

  std::string temporary;
  dxfconvert::Report not_made;
  if (!prepare_temporary(target.path, temporary, not_made)) return failed(std::move(not_made));
  if (target.replaces) {
    // Until it is complete the temporary is no more open to others than the file it replaces.
    ::chmod(temporary.c_str(), (target.was.st_mode & 0777) | S_IRUSR | S_IWUSR);
  }
  const dxfconvert::ConversionResult result = convert_into(job.input, temporary, options);
  FileOutcome outcome = outcome_of(result);
  if (!result) {
    if (settings.keep_partial) {
      std::rename(temporary.c_str(), (target.path + ".partial").c_str());
    } else {
      ::unlink(temporary.c_str());
    }
    forget_temporary(temporary);
    return outcome;
  }
  struct stat written {};
  if (::stat(temporary.c_str(), &written) == 0) outcome.bytes_out = static_cast<std::int64_t>(written.st_size);
  if (target.replaces) take_over_file(temporary, target.was);
  if (std::rename(temporary.c_str(), target.path.c_str()) != 0) {
    const int condition = errno;
    ::unlink(temporary.c_str());
    forget_temporary(temporary);
    return failed(batch_report("Unable to rename a finished file to : ", job.output, NOT_RENAMED, condition));
  }
  forget_temporary(temporary);
  remove_stale_partial(target.path);
  if (job.input == "-") {
    outcome.bytes_in = regular_size(STDIN_FILENO);
  } else {
    outcome.bytes_in = input_known ? static_cast<std::int64_t>(input.st_size) : job.size;
  }
  return outcome;
}
