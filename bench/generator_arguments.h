#pragma once
// The command line every drawing generator of bench/ takes: OUT MEGABYTES [SEED]; and the look
// at the size of the drawing written so far.

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

struct GeneratorArguments {
  const char* output = nullptr;
  long long target_bytes = 0;  // MEGABYTES in bytes (10^6 a megabyte)
  std::uint64_t seed = 1;
};

// Reads OUT MEGABYTES [SEED]; false, after the usage or the size's complaint on standard error,
// when they are not there or the size is not a positive number.
inline bool read_generator_arguments(int argc, char** argv, const char* program, GeneratorArguments& arguments) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s OUT MEGABYTES [SEED]\n", program);
    return false;
  }
  const double megabytes = std::atof(argv[2]);
  if (!(megabytes > 0.0)) {
    std::fprintf(stderr, "%s: the size must be a positive number of megabytes\n", program);
    return false;
  }
  arguments.output = argv[1];
  arguments.target_bytes = static_cast<long long>(megabytes * 1e6);
  arguments.seed = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1;
  return true;
}

// The size of the file `name` now; 0 when it cannot be looked at.
inline long long file_size(const char* name) {
  struct stat st {};
  return ::stat(name, &st) == 0 ? static_cast<long long>(st.st_size) : 0;
}
