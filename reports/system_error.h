#pragma once
// The texts of the failing conditions that a report names.
//
// The conditions themselves are kept in each conversion's FailureRecord
// (reports/failure_record.h), where only the conversion's own file operations and the real
// rule's range check record them, so an unrelated library call that happens to touch errno can
// never change what a report prints.

#include <string>

// The text that a report shows for a condition (an errno number; 0 for none).
std::string system_error_text(int errno_value);
