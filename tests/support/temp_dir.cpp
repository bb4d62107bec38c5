/*
 * Makes a folder of its own for each TempDir object and deletes it when the object goes, and gives
 * the tests whole-file reads and writes in binary.
 */
#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <sys/stat.h>

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "dxftest-XXXXXX").string();
  // mkdtemp replaces the six X's in place, so afterwards pattern holds the real folder name.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Tests may leave unreadable files or folders behind; make them removable first.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    ::chmod(it->path().c_str(), 0700);
  }
  std::filesystem::remove_all(path_, ignored);
}

std::string read_file(const std::string& path) {
  // A file that cannot be opened reads as an empty string.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_file(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool file_exists(const std::string& path) {
  struct stat st {};
  // lstat does not follow links, so even a dangling symbolic link counts as existing.
  return ::lstat(path.c_str(), &st) == 0;
}
