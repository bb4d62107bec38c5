/*
 * Turns a named input into conversion jobs without converting anything. plan_input hands a folder
 * to walk, which lists it through list_folder and descends depth first; any other input becomes a
 * single job. One Walk is passed by reference through the recursion, so the folder to leave out,
 * the choice of files and the counts are shared by the whole tree. refuse_shared_outputs compares
 * only the jobs already in the list, so it belongs after the last plan_input.
 */
#include "batch/tree_walk.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <unordered_map>

#include "batch/batch_reports.h"
#include "batch/drawing_start.h"

namespace {

// Device and inode together recognise a folder however its path is spelled; they mean nothing
// while known is false.
struct FolderIdentity {
  bool known = false;
  dev_t device = 0;
  ino_t inode = 0;
};

FolderIdentity identity_of(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return {};
  return {true, info.st_dev, info.st_ino};
}

std::int64_t size_of(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return 0;
  return static_cast<std::int64_t>(info.st_size);
}

// Trailing slashes are dropped first, so "plans/a//" gives "a" rather than an empty name.
std::string last_name(const std::string& path) {
  std::string trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  const std::size_t slash = trimmed.rfind('/');
  return slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

struct Entry {
  std::string name;
  bool folder = false;
};

// Whether a file found in a folder is converted; counted in `passed` when it is not.
bool taken(const std::string& path, std::string_view name, const WalkChoice& choice, PassedOver& passed) {
  if (!choice.all_files) {
    if (has_drawing_name(name)) return true;
    ++passed.not_named;
    return false;
  }
  // A dangling link is taken, so that its failure is named.
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return true;
  // Tested before the first bytes are read, so that a FIFO or device is counted instead of opened.
  if (!S_ISREG(info.st_mode)) {
    ++passed.not_regular;
    return false;
  }
  if (file_begins_as_drawing(path)) return true;
  ++passed.not_drawing;
  return false;
}

// The entries of one folder worth a look, in name order; false with errno when it cannot be listed.
bool list_folder(const std::string& folder, const WalkChoice& choice, PassedOver& passed, std::vector<Entry>& entries) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return false;
  // readdir tells its end from a failure only by errno, which the look-ups below may set.
  for (errno = 0; const dirent* found = ::readdir(dir); errno = 0) {
    const std::string_view name = found->d_name;
    if (name == "." || name == "..") continue;
    const std::string path = path_in(folder, name);
    unsigned char type = found->d_type;
    if (type == DT_UNKNOWN) {
      struct stat info {};
      // Some filesystems give no type. When lstat fails too, info is still zeroed and the entry
      // passes as DT_REG, leaving the decision to taken.
      type = ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) ? DT_DIR : S_ISLNK(info.st_mode) ? DT_LNK : DT_REG;
    }
    if (type == DT_DIR) {
      entries.push_back({std::string(name), true});
      continue;
    }
    // A link to a folder is neither entered nor converted.
    if (type == DT_LNK) {
      struct stat info {};
      if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) continue;
    }
    if (taken(path, name, choice, passed)) entries.push_back({std::string(name), false});
  }
  // Kept before closedir, which may change errno; walk stores it as the job's planned_error.
  const int listing_error = errno;
  ::closedir(dir);
  if (listing_error != 0) {
    errno = listing_error;
    return false;
  }
  // readdir promises no order. Sorting makes the plan repeatable, and with it which of two jobs
  // sharing an output comes first.
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
  return true;
}

struct Walk {
  FolderIdentity skipped;  // the output folder, when it lies below the input
  WalkChoice choice;
  PassedOver passed;
};

void walk(const std::string& folder, const std::string& target, Walk& how, std::vector<FileJob>& jobs) {
  const FolderIdentity& skipped = how.skipped;
  if (skipped.known) {
    const FolderIdentity here = identity_of(folder);
    if (here.known && here.device == skipped.device && here.inode == skipped.inode) return;
  }
  std::vector<Entry> entries;
  // Entries read before a failure are dropped: the folder yields one failing job and none of its
  // files.
  if (!list_folder(folder, how.choice, how.passed, entries)) {
    FileJob job;
    job.input = folder;
    job.output = target;
    job.planned_code = FOLDER_UNREADABLE;
    job.planned_error = errno;
    jobs.push_back(std::move(job));
    return;
  }
  for (const Entry& entry : entries) {
    const std::string input = path_in(folder, entry.name);
    const std::string output = path_in(target, entry.name);
    if (entry.folder) {
      // Both paths grow by the same name, so "in/a/b.dxf" with the target "out" goes to
      // "out/a/b.dxf".
      walk(input, output, how, jobs);
    } else {
      jobs.push_back(FileJob{input, output, size_of(input)});
    }
  }
}

}  // namespace

bool has_drawing_name(std::string_view name) {
  // A bare ".dxf" has four characters and is refused; "a.dxf" has five and passes.
  if (name.size() <= 4) return false;
  const std::string_view end = name.substr(name.size() - 4);
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return end[0] == '.' && lower(end[1]) == 'd' && lower(end[2]) == 'x' && lower(end[3]) == 'f';
}

std::string path_in(const std::string& folder, std::string_view name) {
  std::string path = folder;
  if (!path.empty() && path.back() != '/') path += '/';
  path += name;
  return path;
}

void plan_input(const std::string& input, const std::string& target, std::vector<FileJob>& jobs, const WalkChoice& choice,
                PassedOver* passed) {
  const FolderIdentity folder = identity_of(input);
  if (folder.known) {
    // A target that is the input folder itself is walked: each of its files is then refused as
    // its own output.
    FolderIdentity skipped = identity_of(target);
    // Left set, it would make walk return at the first folder and plan nothing. A target that does
    // not exist yet is unknown, and no folder is then compared.
    if (skipped.known && skipped.device == folder.device && skipped.inode == folder.inode) skipped = {};
    Walk how{skipped, choice, {}};
    walk(input, target, how, jobs);
    if (passed != nullptr) {
      // Added rather than assigned, so that one PassedOver can total several inputs.
      passed->not_named += how.passed.not_named;
      passed->not_drawing += how.passed.not_drawing;
      passed->not_regular += how.passed.not_regular;
    }
  } else {
    // A missing input lands here too, with size 0, and its conversion reports the failure.
    jobs.push_back(FileJob{input, path_in(target, last_name(input)), size_of(input)});
  }
}

void refuse_shared_outputs(std::vector<FileJob>& jobs) {
  std::unordered_map<std::string, std::size_t> first_by_output;
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    // A job already planned to fail writes nothing, so it claims no output.
    if (jobs[i].planned_code != 0) continue;
    // emplace leaves an existing entry alone: when jobs 0 and 3 both name "out/a.dxf", job 0 keeps
    // it and job 3 is refused.
    if (!first_by_output.emplace(jobs[i].output, i).second) jobs[i].planned_code = SHARED_OUTPUT;
  }
}
