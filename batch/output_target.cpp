#include "batch/output_target.h"

#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace {

constexpr long PROC_FILESYSTEM = 0x9fa0;  // PROC_SUPER_MAGIC
constexpr int MOST_LINKS = 40;            // as the kernel follows at most

std::string folder_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool on_proc(const std::string& path) {
  struct statfs info {};
  return ::statfs(folder_of(path).c_str(), &info) == 0 && static_cast<long>(info.f_type) == PROC_FILESYSTEM;
}

bool stream_type(mode_t mode) { return S_ISFIFO(mode) || S_ISCHR(mode) || S_ISBLK(mode); }

// Follows the symbolic links at the end of `path`, each relative to its own folder, to the
// name that is not a link (and may not exist: the target of a dangling link). False for a
// loop, or for a chain that reaches /proc.
bool follow_links(std::string& path) {
  for (int followed = 0; followed < MOST_LINKS; ++followed) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return !on_proc(path);
    if (on_proc(path)) return false;
    char target[PATH_MAX];
    const ssize_t length = ::readlink(path.c_str(), target, sizeof target);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof target) return false;
    const std::string text(target, static_cast<std::size_t>(length));
    path = text.front() == '/' ? text : folder_of(path) + "/" + text;
  }
  return false;
}

}  // namespace

bool is_standard_output(const std::string& path) {
  struct stat out {};
  struct stat named {};
  return ::fstat(STDOUT_FILENO, &out) == 0 && ::stat(path.c_str(), &named) == 0 && out.st_dev == named.st_dev &&
         out.st_ino == named.st_ino;
}

OutputTarget find_output_target(const std::string& output) {
  OutputTarget target;
  target.path = output;
  if (output == "-" || is_standard_output(output)) {
    target.kind = OutputKind::StandardOutput;
    return target;
  }
  struct stat info {};
  if (::stat(output.c_str(), &info) == 0) {
    if (stream_type(info.st_mode)) {
      target.kind = OutputKind::InPlace;
      return target;
    }
    if (S_ISSOCK(info.st_mode)) {
      target.kind = OutputKind::Socket;
      return target;
    }
  }
  std::string resolved = output;
  if (!follow_links(resolved)) {
    target.kind = OutputKind::InPlace;
    return target;
  }
  target.path = resolved;
  if (::lstat(resolved.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
    target.replaces = true;
    target.was = info;
  }
  return target;
}
