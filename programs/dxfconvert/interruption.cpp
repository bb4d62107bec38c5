#include "programs/dxfconvert/interruption.h"

#include <pthread.h>
#include <signal.h>

#include <thread>

#include "batch/temporary_files.h"

namespace {

sigset_t interrupting() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  return set;
}

}  // namespace

void remove_temporaries_on_interruption() {
  const sigset_t set = interrupting();
  // Blocked here, and so in every thread started from now on; only the watcher takes them.
  if (::pthread_sigmask(SIG_BLOCK, &set, nullptr) != 0) return;
  std::thread([set] {
    int signal_number = 0;
    if (::sigwait(&set, &signal_number) != 0) return;
    remove_temporaries();
    ::signal(signal_number, SIG_DFL);
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(signal_number);
  }).detach();
}
