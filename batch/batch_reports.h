#pragma once
// The failures of a batch that are not a conversion's own: each reads as a conversion's report
// does (a message, a code, the failing condition), with codes of their own (the batch family of
// dxfconvert/report_codes.h: FOLDER_UNREADABLE, SHARED_OUTPUT, FOLDER_NOT_MADE,
// TEMPORARY_NOT_MADE, NOT_RENAMED, NOT_OPENED), apart from every conversion's so that a script
// can tell them apart. An output that names its input's own file is the refusal of
// convert/files/same_file.h (SAME_FILE_REFUSED).

#include <cstdint>
#include <string>

#include "dxfconvert/conversion.h"
#include "reports/report_codes.h"

// A report of `message` + `subject` with `code` and the condition `system_error` (0 for none).
dxfconvert::Report batch_report(const char* message, const std::string& subject, std::int16_t code, int system_error);
