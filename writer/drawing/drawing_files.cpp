/*
 * Opens and closes a drawing's output, in a file or in memory, and sets how its failures are
 * handled. The global functions all work on default_drawing(), so their callers share one
 * drawing's state. Opening sets up the output first, then resets the release and structure.
 */
#include "writer/drawing/drawing_files.h"

#include "writer/records/drawing_internals.h"
#include "writer/structure/drawing_structure.h"

using namespace writer;

void writer::set_writer_failure_mode(Drawing& d, FailureMode mode) { set_standing_failure_mode(d.output, mode); }
void set_writer_failure_mode(FailureMode mode) { set_writer_failure_mode(default_drawing(), mode); }

FailureRecord& writer_failures() { return default_drawing().output.failures; }

namespace {

// A drawing just opened starts anew: release 10 until its header says otherwise.
void start_composing(Drawing& d) {
  d.release = &RELEASE_10;
  reset_drawing_structure(d);
}

}  // namespace

void writer::open_output(Drawing& d, const char* name, int append, FailureMode mode, DrawingEncoding encoding) {
  open_drawing_output(d.output, name, append, mode, encoding);
  // Reached only when opening returns: a report thrown there leaves the earlier release and
  // structure in place. Appending resets them too, whatever the file already holds.
  start_composing(d);
}

void writer::open_output(Drawing& d, const char* name, int append, DrawingEncoding encoding) {
  // The standing mode is read at this call, so set_writer_failure_mode has to come before it.
  open_output(d, name, append, d.output.standing_mode, encoding);
}

void writer::open_output_in_memory(Drawing& d, std::string& sink, FailureMode mode, DrawingEncoding encoding) {
  open_drawing_output_in_memory(d.output, sink, mode, encoding);
  start_composing(d);
}

void open_output(const char* name, int append, FailureMode mode, DrawingEncoding encoding) {
  open_output(default_drawing(), name, append, mode, encoding);
}

void open_output(const char* name, int append, DrawingEncoding encoding) {
  open_output(default_drawing(), name, append, encoding);
}

void writer::write_sentinel(Drawing& d) { emit_drawing_sentinel(d.output); }
void write_sentinel() { write_sentinel(default_drawing()); }

void writer::close_output(Drawing& d) { close_drawing_output(d.output); }
void close_output() { close_output(default_drawing()); }
