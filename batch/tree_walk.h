#pragma once
// The files of a batch: each input as itself, or, for a folder, every file below it whose name
// ends in ".dxf" in any case, each sent to the same relative path below the target folder.

#include <string>
#include <string_view>
#include <vector>

#include "batch/file_job.h"

// How a folder's files are chosen.
struct WalkChoice {
  // Every regular file whose first bytes are a drawing (batch/drawing_start.h), whatever its
  // name, instead of every file named as a drawing.
  bool all_files = false;
};

// The files below the folders walked that were not taken, by why.
struct PassedOver {
  std::size_t not_named = 0;    // not named as a drawing
  std::size_t not_drawing = 0;  // with all_files: its first bytes are no drawing's
  std::size_t not_regular = 0;  // with all_files: a FIFO, a socket, a device
};

// Whether a file found in a folder is taken: a name ending in ".dxf", any case, with something
// before it.
bool has_drawing_name(std::string_view name);

// Appends the jobs of `input` with their outputs below `target`: a file (or anything that is not
// a folder) to `target`/its last name; a folder to the tree it holds, in name order. Folders
// met through a symbolic link are not entered (a link may close a loop), and `target` itself is
// not entered when it lies below `input`, so a second run does not take the first's outputs for
// inputs. A folder that cannot be listed becomes a job that reports it. The files passed over
// are counted in `passed` when given.
void plan_input(const std::string& input, const std::string& target, std::vector<FileJob>& jobs,
                const WalkChoice& choice = {}, PassedOver* passed = nullptr);

// A job whose output an earlier job already writes fails as planned instead of overwriting it.
void refuse_shared_outputs(std::vector<FileJob>& jobs);

// The path of `name` inside `folder`.
std::string path_in(const std::string& folder, std::string_view name);
