#pragma once
// What a batch has done so far: the counts the progress line and the summary show.

#include <cstddef>
#include <cstdint>

#include "batch/file_job.h"
#include "batch/tree_walk.h"

struct BatchTally {
  std::size_t files = 0;  // in the batch
  std::int64_t bytes = 0; // the inputs' sizes when planned
  std::size_t done = 0;   // converted, failed or skipped
  std::int64_t bytes_done = 0;
  std::size_t converted = 0;
  std::size_t failed = 0;
  std::size_t skipped = 0;
  std::int64_t bytes_in = 0;   // read by the converted files
  std::int64_t bytes_out = 0;  // written by them
  PassedOver passed;           // files below the folders that were not taken, by why
};

// Counts one finished file of planned size `size`.
void count_outcome(BatchTally& tally, std::int64_t size, const FileOutcome& outcome);
