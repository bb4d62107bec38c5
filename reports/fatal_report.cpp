#include "reports/fatal_report.h"

#include <cstdlib>
#include <utility>
#include <unistd.h>

#include "reports/console.h"
#include "reports/failure_record.h"
#include "reports/system_error.h"

FailureRecord::~FailureRecord() {
  // Outputs that outlive their record report nowhere from here on.
  while (outputs != nullptr) detach(*outputs);
}

void FailureRecord::attach(PendingOutput& output) {
  if (output.linked_to_ != nullptr) output.linked_to_->detach(output);
  output.next_pending_ = outputs;
  output.prev_pending_ = nullptr;
  if (outputs != nullptr) outputs->prev_pending_ = &output;
  outputs = &output;
  output.linked_to_ = this;
}

void FailureRecord::detach(PendingOutput& output) {
  if (output.linked_to_ != this) return;
  if (output.prev_pending_ != nullptr) output.prev_pending_->next_pending_ = output.next_pending_;
  else outputs = output.next_pending_;
  if (output.next_pending_ != nullptr) output.next_pending_->prev_pending_ = output.prev_pending_;
  output.next_pending_ = output.prev_pending_ = nullptr;
  output.linked_to_ = nullptr;
}

void settle_pending_outputs(FailureRecord& failures) {
  // The list is taken off the record first: a write that fails reports through the record
  // again, and that nested report must not write the outputs out a second time.
  PendingOutput* list = std::exchange(failures.outputs, nullptr);
  for (PendingOutput* out = list; out != nullptr; out = out->next_pending_) out->linked_to_ = nullptr;
  auto release = [&] {
    while (list != nullptr) {
      PendingOutput* out = list;
      list = std::exchange(out->next_pending_, nullptr);
      out->prev_pending_ = nullptr;
      if (failures.mode == FailureMode::Throw) out->abandon_(*out);
    }
  };
  try {
    for (PendingOutput* out = list; out != nullptr; out = out->next_pending_) out->write_out_(*out);
  } catch (...) {
    release();
    throw;
  }
  release();
}

namespace {

[[noreturn]] void deliver(FailureRecord& failures, Report report) {
  if (failures.mode == FailureMode::EndProcess) end_process_with_report(report);
  // The report has taken the position; whatever the record is used for next starts without it.
  failures.position = 0;
  throw ReportedFailure(std::move(report));
}

}  // namespace

void end_process_with_report(const Report& report) { end_process_with_report(report, STDOUT_FILENO); }

void end_process_with_report(const Report& report, int out_fd) {
  console_to(out_fd, report.stdout_text());
  console_err(report.stderr_text());
  std::_Exit(1);
}

void fatal_error(FailureRecord& failures, std::string_view message, std::int16_t code) {
  std::string kept(message);  // the caller's text may live in a buffer the flush reuses
  settle_pending_outputs(failures);
  deliver(failures, full_report(std::move(kept), code, failures.position, failures.condition));
}

void fatal_error_plain(FailureRecord& failures, std::string_view message, std::int16_t code) {
  std::string kept(message);
  settle_pending_outputs(failures);
  deliver(failures, plain_report(std::move(kept), code));
}
