#pragma once
// The program's own record of the last failing condition that a report names.
//
// Only the program's own file operations and the real rule's range check record here, so an
// unrelated library call that happens to touch errno can never change what a report prints.

#include <string>

// The record is the calling thread's own.

// Records `errno_value` (an errno number) as the last failing condition; 0 is ignored.
void record_system_error(int errno_value);

// The condition recorded last, 0 when nothing has failed since the program started.
int recorded_system_error();

// Forgets every condition recorded so far (a worker starting a part of a drawing).
void reset_recorded_system_error();

// The text that a report shows for a condition.
std::string system_error_text(int errno_value);
