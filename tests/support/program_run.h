#pragma once
// Runs a built program as a user would, and keeps what it printed and how it ended.

#include <string>
#include <utility>
#include <vector>

struct ProgramRun {
  std::string out;   // standard output
  std::string err;   // standard error
  int status = -1;   // exit status, or -1 when a signal ended it
};

// Limits and conditions under which the program is started.
struct RunConditions {
  long file_size_limit = -1;     // RLIMIT_FSIZE in bytes, with SIGXFSZ ignored; -1: none
  long open_files_limit = -1;    // RLIMIT_NOFILE; -1: none
  int uid = -1;                  // run as this user when root; -1: as is
  // Standard output into this file instead of the pipe (a shell's "> path", or ">> path" with
  // append): ProgramRun::out stays empty. Empty: the pipe.
  std::string stdout_path;
  bool stdout_append = false;
};

inline RunConditions with_stdout_into(std::string path, bool append = false) {
  RunConditions c;
  c.stdout_path = std::move(path);
  c.stdout_append = append;
  return c;
}

inline RunConditions with_file_size_limit(long bytes) {
  RunConditions c;
  c.file_size_limit = bytes;
  return c;
}
inline RunConditions with_open_files_limit(long files) {
  RunConditions c;
  c.open_files_limit = files;
  return c;
}
inline RunConditions as_user(int uid) {
  RunConditions c;
  c.uid = uid;
  return c;
}

// The program as another user can start it: when the suite runs as root (which can start a
// program as user 65534, see as_user), a copy in a fresh folder open to every user, since the
// build may lie in a folder only its owner can enter (a home folder, a `mktemp -d` one); the
// program itself otherwise. made() is false when no such folder can be had (the copy is
// removed with this).
class ProgramForOtherUsers {
 public:
  explicit ProgramForOtherUsers(const std::string& program);
  ~ProgramForOtherUsers();
  ProgramForOtherUsers(const ProgramForOtherUsers&) = delete;
  ProgramForOtherUsers& operator=(const ProgramForOtherUsers&) = delete;
  bool made() const { return !path_.empty(); }
  const std::string& path() const { return path_; }

 private:
  std::string folder_;
  std::string path_;
};

ProgramRun run_program(const std::string& path, const std::vector<std::string>& args,
                       const RunConditions& conditions = {});

// The console text of a run of a conversion up to its report: start and wait messages.
std::string start_text(const std::string& direction_from, const std::string& input,
                       const std::string& direction_to, const std::string& output);
