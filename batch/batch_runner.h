#pragma once
// The files of a batch converted side by side.

#include <atomic>
#include <cstddef>
#include <functional>
#include <vector>

#include "batch/file_conversion.h"
#include "batch/file_job.h"

// Called as each file is done, from the workers' threads but one call at a time.
using FileFinished = std::function<void(std::size_t index, const FileOutcome& outcome)>;

// Converts every job on `workers` threads (0: one for each core the process may use) and gives
// their outcomes in the jobs' order. Small files go first, so that while many files wait each
// worker converts one on its own thread, and the largest, left for last with few others, get
// the idle workers' share of threads for the conversion's pipeline. Once `stop` is set, no
// file starts; the conversions under way finish, and the outcomes of files not started are
// Skipped.
std::vector<FileOutcome> run_batch(const std::vector<FileJob>& jobs, const BatchSettings& settings, unsigned workers,
                                   const FileFinished& finished = {}, const std::atomic<bool>* stop = nullptr);

// The threads a conversion gets when `left` files (itself among them) have not yet started on
// `workers` workers, where the process may use `cores`: 1 while files are many; an equal share
// of the workers when few; 0 (the conversion's own choice) when that share is every core.
unsigned conversion_threads(std::size_t left, unsigned workers, unsigned cores);
