/*
 * Counts the CPUs in the scheduler's affinity mask; a mask too large for cpu_set_t gives 1.
 */
#include <sched.h>

#include "convert/platform/cores.h"

bool threads_available() { return true; }

std::size_t usable_cores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  const int count = CPU_COUNT(&set);
  return count > 0 ? static_cast<std::size_t>(count) : 1;
}
