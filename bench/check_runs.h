#pragma once
// What the check programs share: their arguments, [MILLIONS] [THREADS] [SEED], and the run of
// one worker per thread, each with a random source of its own.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

struct CheckRun {
  long long millions = 100;  // of each kind
  int threads = 6;
  std::uint64_t seed = 1;
  long long per_kind() const { return millions * 1'000'000 / threads; }
};

// False, with the usage printed, for arguments that make no run.
inline bool read_check_run(int argc, char** argv, const char* name, CheckRun& run) {
  if (argc > 1) run.millions = std::atoll(argv[1]);
  if (argc > 2) run.threads = std::atoi(argv[2]);
  if (argc > 3) run.seed = std::strtoull(argv[3], nullptr, 10);
  if (run.millions > 0 && run.threads > 0) return true;
  std::fprintf(stderr, "usage: %s [MILLIONS] [THREADS] [SEED]\n", name);
  return false;
}

// `work(thread, random)` on every thread at once; returns when all are done.
template <typename Work>
void run_check_threads(const CheckRun& run, Work work) {
  std::vector<std::thread> workers;
  for (int t = 0; t < run.threads; ++t) {
    workers.emplace_back([=] {
      std::mt19937_64 random(run.seed * 1000 + static_cast<std::uint64_t>(t));
      work(t, random);
    });
  }
  for (std::thread& worker : workers) worker.join();
}
