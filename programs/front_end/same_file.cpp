/*
 * Compares two names as text first, then by the device and inode that stat finds behind them.
 */
#include "programs/front_end/same_file.h"

#include <cstring>
#include <sys/stat.h>

bool names_same_file(const char* first, const char* second) {
  if (std::strcmp(first, second) == 0) return true;
  struct stat a {};
  struct stat b {};
  if (::stat(first, &a) != 0 || ::stat(second, &b) != 0) return false;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}
