/*
 * Adds one file's outcome to the running totals.
 */
#include "programs/dxfconvert/batch_tally.h"

void count_outcome(BatchTally& tally, std::int64_t size, const FileOutcome& outcome) {
  ++tally.done;
  // Grows whatever the outcome, so failed and skipped files count here, unlike in bytes_in.
  tally.bytes_done += size;
  switch (outcome.status) {
    case FileStatus::Converted:
      ++tally.converted;
      tally.bytes_in += outcome.bytes_in;
      tally.bytes_out += outcome.bytes_out;
      break;
    case FileStatus::Failed:
      ++tally.failed;
      break;
    case FileStatus::Skipped:
      ++tally.skipped;
      break;
  }
}
