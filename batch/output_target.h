#pragma once
// What an output's name leads to, found before anything is written there: a file the finished
// conversion may take the place of (temporary beside it, then renamed), or something that is
// written in place as a stream and must never be replaced (a FIFO, a device, a socket, the
// process's own standard output).

#include <sys/stat.h>

#include <string>

enum class OutputKind : unsigned char {
  Renamed,         // `path` is a regular file or nothing yet: temporary beside it, renamed onto it
  InPlace,         // `path` is opened for writing as it is: a FIFO, a device, or a name through /proc
  Socket,          // `path` is a listening local socket, connected to
  StandardOutput,  // "-", or a name of the file standard output already is
};

struct OutputTarget {
  OutputKind kind = OutputKind::Renamed;
  // Where the conversion goes: for Renamed the file at the end of any symbolic links (so the
  // links stay and their target gets the drawing); otherwise the name as given.
  std::string path;
  bool replaces = false;  // Renamed over an existing regular file, whose mode and owner are in `was`
  struct stat was {};
};

// The target of `output` ("-" for standard output). A chain of links that loops or runs through
// /proc (whose links name descriptors, not files) is opened as it is: writing through it never
// replaces a link.
OutputTarget find_output_target(const std::string& output);

// Whether `path` names the file that standard output is.
bool is_standard_output(const std::string& path);
