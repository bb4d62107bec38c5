#pragma once
// The failure state of one conversion, or of the drawing writer: everything a report needs
// that is not in the report's own arguments. The caller owns it; each conversion has its own,
// so two conversions on two threads, or one after another, never see each other's.

#include <cstdint>

#include "reports/failure_mode.h"

struct FailureRecord;
class PendingOutput;

// Writes out every output linked to `failures` and unlinks them; when the record throws, also
// closes them. A write that fails reports (and ends) from within (reports/fatal_report.cpp).
void settle_pending_outputs(FailureRecord& failures);

// An open output whose pending bytes are written out before any report on its record, and
// which a thrown report leaves closed. The output layer's files are the ones there are. Its two
// operations are plain function pointers, not virtual functions: a record of the output's own,
// with nothing for a report to look up (a dynamic type check needs descriptors, and a report may
// be about having none left).
class PendingOutput {
 public:
  using Operation = void (*)(PendingOutput& output);
  // `write_out`: writes out what is pending; a write that fails makes its own report on the
  // record. `abandon`: closes without writing anything more; a failure to close is not looked at.
  PendingOutput(Operation write_out, Operation abandon) : write_out_(write_out), abandon_(abandon) {}
  PendingOutput(const PendingOutput&) = delete;
  PendingOutput& operator=(const PendingOutput&) = delete;

 protected:
  ~PendingOutput() = default;

 private:
  friend struct FailureRecord;
  friend void settle_pending_outputs(FailureRecord& failures);
  Operation write_out_;
  Operation abandon_;
  PendingOutput* next_pending_ = nullptr;
  PendingOutput* prev_pending_ = nullptr;
  FailureRecord* linked_to_ = nullptr;
};

struct FailureRecord {
  // Where in a file the failure happened: negative, a writing position (its
  // magnitude is printed); positive, a reading position; 0, none.
  std::int64_t position = 0;
  // The last failing condition (an errno number) that the conversion's own file operations or
  // its real rule recorded; 0 when none has failed.
  int condition = 0;
  FailureMode mode = FailureMode::Throw;
  // The open outputs, most recently opened first.
  PendingOutput* outputs = nullptr;

  constexpr FailureRecord() = default;
  constexpr explicit FailureRecord(FailureMode how) : mode(how) {}
  FailureRecord(const FailureRecord&) = delete;
  FailureRecord& operator=(const FailureRecord&) = delete;
  ~FailureRecord();

  void attach(PendingOutput& output);
  void detach(PendingOutput& output);
};

// Records `errno_value` as the last failing condition; 0 is ignored.
inline void record_system_error(FailureRecord& failures, int errno_value) {
  if (errno_value != 0) failures.condition = errno_value;
}
