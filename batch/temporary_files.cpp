#include "batch/temporary_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>

namespace {

std::mutex kept_lock;
bool removed = false;  // once the temporaries are removed, no new one is made
std::set<std::string>& kept() {
  static std::set<std::string> names;
  return names;
}

// The process's file-creation mask, read without changing it (umask() would, for a moment, for
// every thread); where the kernel does not show it, the usual 022.
mode_t creation_mask() {
  static const mode_t mask = [] {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) return static_cast<mode_t>(022);
    char line[256];
    unsigned value = 022;
    while (std::fgets(line, sizeof line, status) != nullptr) {
      if (std::sscanf(line, "Umask: %o", &value) == 1) break;
    }
    std::fclose(status);
    return static_cast<mode_t>(value);
  }();
  return mask;
}

}  // namespace

bool make_temporary(const std::string& output, std::string& temporary) {
  const std::size_t slash = output.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : output.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? output : output.substr(slash + 1);
  std::string pattern = folder + "." + name + ".XXXXXX";
  const std::lock_guard<std::mutex> hold(kept_lock);
  if (removed) {
    errno = EINTR;
    return false;
  }
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) return false;
  // mkstemp makes the file for its owner alone; the finished drawing gets what the one-file
  // programs give a new output.
  ::fchmod(fd, 0666 & ~creation_mask());
  ::close(fd);
  kept().insert(pattern);
  temporary = std::move(pattern);
  return true;
}

void forget_temporary(const std::string& temporary) {
  const std::lock_guard<std::mutex> hold(kept_lock);
  kept().erase(temporary);
}

void remove_temporaries() {
  const std::lock_guard<std::mutex> hold(kept_lock);
  for (const std::string& name : kept()) ::unlink(name.c_str());
  kept().clear();
  removed = true;
}
