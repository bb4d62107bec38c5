#pragma once
// The failures of a batch that are not a conversion's own: each reads as a conversion's report
// does (a message, a code, the failing condition), with codes of their own above the
// conversions' so that a script can tell them apart.

#include <cstdint>
#include <string>

#include "dxfconvert/conversion.h"

inline constexpr std::int16_t FOLDER_UNREADABLE = 40;  // a folder below an input cannot be listed
// 41, the output names the input's own file, is the refusal of convert/files/same_file.h.
inline constexpr std::int16_t SHARED_OUTPUT = 42;      // an earlier input of the batch has the same output
inline constexpr std::int16_t FOLDER_NOT_MADE = 43;    // the output's folder cannot be created
inline constexpr std::int16_t TEMPORARY_NOT_MADE = 44; // no temporary file can be created beside the output
inline constexpr std::int16_t NOT_RENAMED = 45;        // the finished conversion cannot take its name
inline constexpr std::int16_t NOT_OPENED = 46;         // an output written in place cannot be opened

// A report of `message` + `subject` with `code` and the condition `system_error` (0 for none).
dxfconvert::Report batch_report(const char* message, const std::string& subject, std::int16_t code, int system_error);
