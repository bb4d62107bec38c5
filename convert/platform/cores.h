#pragma once
// What the platform offers the pipeline: threads, and the cores this process may run on.

#include <cstddef>

// Whether conversions may start threads of their own; false where the platform has none (the
// WebAssembly build), so that every conversion runs on its caller's thread.
bool threads_available();

// The cores this process may run on (its CPU affinity), at least 1.
std::size_t usable_cores();
