#include "convert/platform/cores.h"

// A platform without threads: the caller's thread is the only one.
bool threads_available() { return false; }

std::size_t usable_cores() { return 1; }
