#include "tests/support/program_run.h"

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/temp_dir.h"

namespace {

void apply_conditions(const RunConditions& conditions) {
  if (conditions.file_size_limit >= 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{static_cast<rlim_t>(conditions.file_size_limit), static_cast<rlim_t>(conditions.file_size_limit)};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  if (conditions.open_files_limit >= 0) {
    rlimit limit{static_cast<rlim_t>(conditions.open_files_limit), static_cast<rlim_t>(conditions.open_files_limit)};
    ::setrlimit(RLIMIT_NOFILE, &limit);
  }
  if (conditions.uid >= 0 && ::geteuid() == 0) {
    if (::setgid(static_cast<gid_t>(conditions.uid)) != 0 || ::setuid(static_cast<uid_t>(conditions.uid)) != 0) _exit(126);
  }
}

}  // namespace

ProgramRun run_program(const std::string& path, const std::vector<std::string>& args,
                       const RunConditions& conditions) {
  TempDir capture;
  const std::string out_path = capture.file("stdout");
  const std::string err_path = capture.file("stderr");
  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    int in = ::open(conditions.stdin_path.empty() ? "/dev/null" : conditions.stdin_path.c_str(), O_RDONLY);
    int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) _exit(127);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    ::close(in);
    ::close(out);
    ::close(err);
    apply_conditions(conditions);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::execv(path.c_str(), argv.data());
    _exit(127);
  }
  int wstatus = 0;
  while (::waitpid(pid, &wstatus, 0) < 0) {
  }
  ProgramRun run;
  run.out = read_file(out_path);
  run.err = read_file(err_path);
  run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  return run;
}

std::string start_text(const std::string& direction_from, const std::string& input,
                       const std::string& direction_to, const std::string& output) {
  return "\nConverting " + direction_from + " " + input + " to " + direction_to + " " + output +
         ".\n\nPlease wait...";
}
