/*
 * Starts a program in a child process under chosen limits and gathers its two output streams and
 * exit status. The child wires its descriptors first, then takes on the conditions, then executes;
 * the parent drains both pipes to their ends and only then waits for it. When the caller is root,
 * a separate class can place a copy of the program where other users may start it, and removes
 * that copy on destruction.
 */
#include "tests/support/program_run.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <filesystem>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void apply_conditions(const RunConditions& conditions) {
  if (conditions.file_size_limit >= 0) {
    // An ignored signal stays ignored across execv, so a write past the limit fails with EFBIG in
    // the program instead of killing it.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{static_cast<rlim_t>(conditions.file_size_limit), static_cast<rlim_t>(conditions.file_size_limit)};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  if (conditions.open_files_limit >= 0) {
    rlimit limit{static_cast<rlim_t>(conditions.open_files_limit), static_cast<rlim_t>(conditions.open_files_limit)};
    ::setrlimit(RLIMIT_NOFILE, &limit);
  }
  if (conditions.uid >= 0 && ::geteuid() == 0) {
    // The group must change first: after setuid the process is no longer root and setgid would be
    // refused.
    if (::setgid(static_cast<gid_t>(conditions.uid)) != 0 || ::setuid(static_cast<uid_t>(conditions.uid)) != 0) _exit(126);
  }
}

// Reads both pipes to their ends; pipes are not subject to a file-size limit.
void collect(int out_fd, int err_fd, std::string& out, std::string& err) {
  // Both pipes are polled together, since a child blocked on one full pipe would never finish the
  // other.
  pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
  std::string* sinks[2] = {&out, &err};
  int open_count = 2;
  char chunk[65536];
  while (open_count > 0) {
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      ssize_t n = ::read(fds[i].fd, chunk, sizeof chunk);
      if (n > 0) {
        sinks[i]->append(chunk, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        ::close(fds[i].fd);
        // poll skips negative descriptors, so the finished pipe drops out while the other is still
        // read.
        fds[i].fd = -1;
        --open_count;
      }
    }
  }
}

// Whether every user may enter `folder` and each folder above it, and start programs there.
bool open_to_every_user(const std::filesystem::path& folder) {
  struct statvfs fs {};
  if (::statvfs(folder.c_str(), &fs) != 0 || (fs.f_flag & ST_NOEXEC) != 0) return false;
  // The root folder is its own parent, which ends the walk: /tmp/x, /tmp, then /.
  for (std::filesystem::path p = folder;; p = p.parent_path()) {
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0 || (st.st_mode & S_IXOTH) == 0) return false;
    if (p == p.parent_path()) return true;
  }
}

}  // namespace

ProgramForOtherUsers::ProgramForOtherUsers(const std::string& program) {
  if (::geteuid() != 0) {
    path_ = program;
    return;
  }
  std::error_code ignored;
  for (const char* base : {"/tmp", "/var/tmp", "/dev/shm"}) {
    std::string pattern = std::string(base) + "/dxf-program-XXXXXX";
    // mkdtemp writes the folder's real name over the X's, so `pattern` names the folder from here
    // on.
    if (::mkdtemp(pattern.data()) == nullptr) continue;
    const std::string copy = pattern + "/" + std::filesystem::path(program).filename().string();
    // mkdtemp creates the folder with mode 0700, so it must be opened up before the check can
    // pass.
    if (::chmod(pattern.c_str(), 0755) == 0 && open_to_every_user(pattern) &&
        std::filesystem::copy_file(program, copy, ignored) && ::chmod(copy.c_str(), 0755) == 0) {
      folder_ = pattern;
      path_ = copy;
      return;
    }
    std::filesystem::remove_all(pattern, ignored);
  }
}

ProgramForOtherUsers::~ProgramForOtherUsers() {
  std::error_code ignored;
  // An empty folder_ means that path_ is the caller's own program or nothing, so there is no copy
  // to delete.
  if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}

ProgramRun run_program(const std::string& path, const std::vector<std::string>& args,
                       const RunConditions& conditions) {
  int out_pipe[2];
  int err_pipe[2];
  if (::pipe(out_pipe) != 0 || ::pipe(err_pipe) != 0) throw std::runtime_error("pipe failed");
  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    int in = ::open("/dev/null", O_RDONLY);
    // _exit skips the exit handlers and stdio buffers inherited from the parent, which would
    // otherwise run or be flushed twice.
    if (in < 0) _exit(127);
    ::dup2(in, 0);
    ::dup2(out_pipe[1], 1);
    if (!conditions.stdout_path.empty()) {
      const int flags = O_WRONLY | O_CREAT | (conditions.stdout_append ? O_APPEND : O_TRUNC);
      const int file = ::open(conditions.stdout_path.c_str(), flags, 0644);
      if (file < 0) _exit(127);
      ::dup2(file, 1);
      ::close(file);
    }
    ::dup2(err_pipe[1], 2);
    ::close(in);
    ::close(out_pipe[0]);
    ::close(out_pipe[1]);
    ::close(err_pipe[0]);
    ::close(err_pipe[1]);
    // The program starts with the standard descriptors only, as from a shell, so that an
    // open-files limit leaves it exactly the room a test means.
    ::close_range(3, ~0u, 0);
    // Comes last so that the limits and the user change don't affect the opening of the output
    // file above.
    apply_conditions(conditions);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::execv(path.c_str(), argv.data());
    _exit(127);
  }
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);
  ProgramRun run;
  // Must precede waitpid: a child stuck writing to a full pipe never exits.
  collect(out_pipe[0], err_pipe[0], run.out, run.err);
  int wstatus = 0;
  while (::waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
  }
  // An exit with 3 gives 3; a failed execv shows up as 127.
  run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  return run;
}

std::string start_text(const std::string& direction_from, const std::string& input,
                       const std::string& direction_to, const std::string& output) {
  return "\nConverting " + direction_from + " " + input + " to " + direction_to + " " + output +
         ".\n\nPlease wait...";
}
