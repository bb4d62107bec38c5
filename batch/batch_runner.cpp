/*
 * Converts a batch's jobs on several threads that share one atomic counter over the job indices,
 * sorted by size. Each worker takes the next index, derives its conversion's thread count from the
 * files left, and stores the outcome under the job's own index. No two workers write the same
 * slot, so only the callback needs the mutex.
 */
#include "batch/batch_runner.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <numeric>
#include <thread>

#include "convert/pipeline/parallel_pipeline.h"

unsigned conversion_threads(std::size_t left, unsigned workers, unsigned cores) {
  if (left == 0 || left >= workers) return 1;
  // With 8 workers and 8 cores, 3 files left give 8 / 3 = 2 threads; the last file's share is 8,
  // returned as 0.
  const unsigned share = workers / static_cast<unsigned>(left);
  return share >= cores ? 0 : share;
}

std::vector<FileOutcome> run_batch(const std::vector<FileJob>& jobs, const BatchSettings& settings, unsigned workers,
                                   const FileFinished& finished, const std::atomic<bool>* stop) {
  const unsigned cores = static_cast<unsigned>(usable_cores());
  if (workers == 0) workers = cores;
  FileOutcome not_started;
  not_started.status = FileStatus::Skipped;
  std::vector<FileOutcome> outcomes(jobs.size(), not_started);
  std::vector<std::size_t> order(jobs.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return jobs[a].size < jobs[b].size; });

  std::atomic<std::size_t> next{0};
  std::mutex reporting;
  auto work = [&] {
    for (std::size_t taken = next.fetch_add(1); taken < order.size(); taken = next.fetch_add(1)) {
      if (stop != nullptr && stop->load(std::memory_order_relaxed)) break;
      const std::size_t index = order[taken];
      const unsigned threads = conversion_threads(order.size() - taken, workers, cores);
      outcomes[index] = convert_file_job(jobs[index], settings, threads);
      if (finished) {
        const std::lock_guard<std::mutex> hold(reporting);
        finished(index, outcomes[index]);
      }
    }
  };
  const std::size_t thread_count = std::min<std::size_t>(workers, jobs.size());
  std::vector<std::thread> threads;
  // The calling thread is a worker too, so counting starts at 1.
  for (std::size_t i = 1; i < thread_count; ++i) threads.emplace_back(work);
  work();
  for (std::thread& thread : threads) thread.join();
  return outcomes;
}
