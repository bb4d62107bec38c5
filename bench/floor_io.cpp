/*
 * Moves bytes between files and memory with plain POSIX calls. Output goes from append into the
 * buffer and through write_out to the descriptor. A failed write only sets a flag, which
 * finish_floor_output turns into the result, so that call comes last.
 */
#include "bench/floor_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t OUTPUT_BUFFER = std::size_t{1} << 20;

void write_out(FloorOutput& output) {
  // write may take only part of the bytes: after 300 of 1000, the next call offers the other 700.
  std::size_t done = 0;
  while (done < output.buffer.size()) {
    const ssize_t wrote = ::write(output.descriptor, output.buffer.data() + done, output.buffer.size() - done);
    if (wrote <= 0) {
      output.failed = true;
      break;
    }
    done += static_cast<std::size_t>(wrote);
  }
  // Clearing keeps the vector's capacity, so refilling needs no new allocation.
  output.buffer.clear();
}

}  // namespace

bool read_whole_file(const char* path, std::vector<char>& bytes) {
  const int descriptor = ::open(path, O_RDONLY);
  if (descriptor < 0) return false;
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) {
    ::close(descriptor);
    return false;
  }
  bytes.resize(static_cast<std::size_t>(status.st_size));
  std::size_t have = 0;
  while (have < bytes.size()) {
    const ssize_t got = ::read(descriptor, bytes.data() + have, bytes.size() - have);
    if (got <= 0) break;
    have += static_cast<std::size_t>(got);
  }
  // Cuts the zero-filled tail when fewer bytes arrived than fstat gave.
  bytes.resize(have);
  ::close(descriptor);
  return true;
}

bool open_floor_output(const char* path, FloorOutput& output) {
  output.descriptor = ::open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  output.buffer.reserve(OUTPUT_BUFFER);
  return output.descriptor >= 0;
}

void make_room(FloorOutput& output, std::size_t room) {
  if (OUTPUT_BUFFER - output.buffer.size() < room) write_out(output);
}

void append(FloorOutput& output, std::string_view bytes) {
  if (bytes.size() > OUTPUT_BUFFER - output.buffer.size()) write_out(output);
  output.buffer.insert(output.buffer.end(), bytes.begin(), bytes.end());
}

bool finish_floor_output(FloorOutput& output) {
  write_out(output);
  // Closed before the flag is tested, so a failed write still releases the descriptor.
  const bool closed = ::close(output.descriptor) == 0;
  return closed && !output.failed;
}
