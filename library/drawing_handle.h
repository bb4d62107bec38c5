#pragma once
// The record behind a C drawing handle (dxfconvert/dxfdrawing.h), for the library's own
// front ends that reach further than the C interface: the WebAssembly module composes its
// drawings in memory and reads their settings back.

#include <cstddef>
#include <string>

#include "dxfconvert/conversion.h"
#include "dxfconvert/dxfdrawing.h"
#include "writer/drawing_writer.h"

struct dxf_drawing {
  // The bytes of a drawing opened with dxf_drawing_open_memory: before the drawing, which
  // writes out into them when it goes.
  std::string memory;
  Drawing drawing{FailureMode::Throw};
  bool failed = false;
  dxfconvert::Report report;
  std::string stdout_text;
  std::string stderr_text;
  dxf_report view{};
};

extern "C" {
// Opens a drawing whose bytes collect in the handle, from none: writing them cannot fail.
dxf_status dxf_drawing_open_memory(dxf_drawing* drawing, dxf_encoding encoding);
// The bytes collected so far (all of them once the drawing is closed, or every byte before a
// failure), and their release once the caller has copied them.
const char* dxf_drawing_memory_bytes(const dxf_drawing* drawing);
std::size_t dxf_drawing_memory_size(const dxf_drawing* drawing);
void dxf_drawing_release_memory(dxf_drawing* drawing);
}
