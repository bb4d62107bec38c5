#pragma once
// Opening and closing a drawing's file, and how its failures end.
//
// Each operation takes the drawing it works on; the forms without one work on the default
// drawing (writer/records/drawing.h), whose output is also written out at the normal end of
// the process (a return from main or a call of exit), so a program that never calls
// close_output still loses no byte; a failure of that last write is reported like any other.
//
// With no output open (before open_output, or after close_output) write_sentinel fails at once
// with code 2 and write_group with code 3, both showing "Bad file number" and no position.
//
// A failure ends the process, unless the program asks for it to come back: then every writer
// operation that fails throws ReportedFailure (reports/fatal_report.h), which carries the
// same report (message, code, position and last condition) that would have been printed; the
// output holds every byte written before the failure and is closed, and a new drawing may be
// opened afterwards.

#include <string>

#include "reports/failure_mode.h"
#include "reports/fatal_report.h"  // ReportedFailure
#include "writer/output/drawing_encoding.h"
#include "writer/records/drawing.h"

// How failures end for every drawing opened from here on, and for the operations outside an
// open drawing: FailureMode::EndProcess (the default) or FailureMode::Throw.
void set_writer_failure_mode(FailureMode mode);

// The record the default drawing's operations report on (reports/failure_record.h).
FailureRecord& writer_failures();

// Opens the drawing in `encoding`, binary or ASCII (an ASCII drawing holds the same groups, as
// the binary-to-ASCII conversion writes them): created (readable and writable by its owner) or
// emptied when `append` is 0; when `append` is not 0, an existing file that is neither created
// nor emptied, every write landing at its end and writing positions counting the bytes it
// already held. An output that is still open is first written out and closed, as by
// close_output. The drawing starts anew: release 10, nothing written, its block names kept.
// Failures end as `mode` says until this drawing is closed or fails, whatever
// set_writer_failure_mode chose (which holds again afterwards).
// Failure: code 1, "Can't open file for writing : " followed by the whole name.
void open_output(const char* name, int append, FailureMode mode, DrawingEncoding encoding = DrawingEncoding::Binary);
void open_output(const char* name, int append, DrawingEncoding encoding = DrawingEncoding::Binary);

// The 22-byte binary sentinel at the current end of a binary drawing (an ASCII drawing has
// none); nothing checks whether the file already holds one.
// Failure: code 2, "Unable to write header to file".
void write_sentinel();

// Writes out what is pending and closes the drawing; a failed write is reported as above, and
// the drawing counts as closed afterwards. Does nothing when no output is open.
void close_output();

// The same operations on a drawing of the program's own.
namespace writer {
void set_writer_failure_mode(Drawing& drawing, FailureMode mode);
void open_output(Drawing& drawing, const char* name, int append, FailureMode mode,
                 DrawingEncoding encoding = DrawingEncoding::Binary);
void open_output(Drawing& drawing, const char* name, int append, DrawingEncoding encoding = DrawingEncoding::Binary);
// The drawing composed in memory: every byte is appended to `sink`, which must outlive the
// drawing (until close_output or a failure). Nothing can fail to be written there.
void open_output_in_memory(Drawing& drawing, std::string& sink, FailureMode mode,
                           DrawingEncoding encoding = DrawingEncoding::Binary);
void write_sentinel(Drawing& drawing);
void close_output(Drawing& drawing);
}  // namespace writer
