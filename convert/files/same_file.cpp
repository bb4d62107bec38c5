/*
 * Files are matched by the device and inode that stat() or fstat() finds behind a name or a
 * descriptor, so different spellings of a path still match. A lookup that fails counts as no
 * match.
 */
#include "convert/files/same_file.h"
#include "reports/report_codes.h"

#include <cstring>
#include <sys/stat.h>

namespace {

bool same_identity(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

Report same_file_report() { return plain_report(std::string(SAME_FILE_REFUSAL), SAME_FILE_REFUSED); }

bool names_same_file(const char* first, const char* second) {
  // Needed before the lookup, since two equal names of a file that does not exist yet would not
  // match there.
  if (std::strcmp(first, second) == 0) return true;
  struct stat a {};
  struct stat b {};
  if (::stat(first, &a) != 0 || ::stat(second, &b) != 0) return false;
  return same_identity(a, b);
}

bool descriptor_is_named_file(int fd, const char* name) {
  struct stat a {};
  struct stat b {};
  if (::fstat(fd, &a) != 0 || ::stat(name, &b) != 0) return false;
  return same_identity(a, b);
}

bool descriptors_share_regular_file(int first, int second) {
  struct stat a {};
  struct stat b {};
  if (::fstat(first, &a) != 0 || ::fstat(second, &b) != 0) return false;
  return S_ISREG(a.st_mode) && same_identity(a, b);
}
