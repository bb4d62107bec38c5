#include "programs/dxfconvert/interruption.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <mutex>
#include <thread>

#include "batch/temporary_files.h"

namespace {

// Held by whichever ends the batch first: the watcher on a signal, or the batch's own end.
std::mutex ending;
bool ended = false;
InterruptionReport report;  // under `ending`

sigset_t interrupting() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  return set;
}

}  // namespace

void end_batch_on_interruption() {
  const sigset_t set = interrupting();
  // Blocked here, and so in every thread started from now on; only the watcher takes them.
  if (::pthread_sigmask(SIG_BLOCK, &set, nullptr) != 0) return;
  std::thread([set] {
    int signal_number = 0;
    if (::sigwait(&set, &signal_number) != 0) return;
    ending.lock();  // kept: nothing else ends the batch from here on
    if (ended) {
      ending.unlock();
      return;
    }
    remove_temporaries();
    if (report) report();
    // Ended by the signal itself, not by an exit status of 128 + its number (what a shell shows
    // for both): a shell running a script stops it only when its command died of the Ctrl-C.
    ::signal(signal_number, SIG_DFL);
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(signal_number);
    ::_exit(128 + signal_number);
  }).detach();
}

void report_interruption_with(InterruptionReport new_report) {
  const std::lock_guard<std::mutex> hold(ending);
  report = std::move(new_report);
}

void end_without_interruption() {
  const std::lock_guard<std::mutex> hold(ending);
  ended = true;
}
