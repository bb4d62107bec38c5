#pragma once
// The drawing writer's one output file and its group emitter.
//
// There is one output per process. Groups are buffered; a failed write is still reported with
// the code (3 for a code byte, 4 for a value, 2 for the sentinel) and the writing position that
// writing each item straight to the file would have given, because the buffer remembers where
// each item begins. Pending bytes reach the file at close_output, before any fatal report, and
// at the normal end of the process (a return from main or a call of exit), so a program that
// never calls close_output still loses no byte; a failure of that last write is reported like
// any other and ends the process.
//
// With no output open (before open_output, or after close_output) write_sentinel fails at once
// with code 2 and write_group with code 3, both showing "Bad file number" and no position.
//
// A failure ends the process, as above, unless the program asks for it to come back: then
// every writer operation that fails throws ReportedFailure (reports/fatal_report.h), which
// carries the same report (message, code, position and last condition) that would have been
// printed; the output holds every byte written before the failure and is closed, and a new
// drawing may be opened afterwards.

#include <cstdint>
#include <string_view>

#include "convert/release_forms/group_encoding.h"

#include "reports/failure_record.h"
#include "reports/fatal_report.h"  // ReportedFailure

// How failures end for every drawing from here on, and for the writer's operations outside a
// drawing: FailureMode::EndProcess (the default) or FailureMode::Throw.
void set_writer_failure_mode(FailureMode mode);

// Opens the drawing: created (readable and writable by its owner) or emptied when `append` is
// 0; when `append` is not 0, an existing file that is neither created nor emptied, every write
// landing at its end and writing positions counting the bytes it already held. An output that
// is still open is first written out and closed, as by close_output.
// Failure: code 1, "Can't open file for writing : " followed by the whole name.
void open_output(const char* name, int append);

// The same, with failures ending as `mode` says until this drawing is closed or fails,
// whatever set_writer_failure_mode chose (which holds again afterwards).
void open_output(const char* name, int append, FailureMode mode);

// The 22-byte binary sentinel at the current end of the output; nothing checks whether the file
// already holds one. Failure: code 2, "Unable to write header to file".
void write_sentinel();

// One group: the code byte, then the value by the code-range rule. `value` points at a
// NUL-terminated string for codes 0-9, a double for 10-59 and 210-255, an int16_t for 60-209;
// the caller keeps storage of that form. Failure: code 3 when the code byte, 4 when the value
// cannot be stored, "Error writing binary dxf file." at the writing position.
// In an R2000 drawing the code is written in 16 bits; a code whose value the later releases
// read as another kind (80-169, 180-209, 240-255) is refused with the plain report "Group code
// <code> has another kind of value in an R2000 drawing", code 47, and the section groups that
// the program writes (0 "SECTION", the 2 naming it, 0 "ENDSEC", 0 "EOF") are held to the
// drawing's structure (writer/structure/drawing_structure.h).
void write_group(std::uint8_t code, const void* value);

// One group in the 2-byte form of the later releases, its value of `record.kind` (a String
// with its NUL at `record.size`). The R2000 writers' own groups go out this way.
void write_later_group(const GroupRecord& record);

// The form in which write_group writes from here on; open_output sets release 10.
void set_output_form(ReleaseForm form);

// The writing position after every byte written so far, pending ones included.
std::int64_t output_end_position();

// Replaces bytes written earlier, from writing position `at` on; a failure is reported as the
// failure of a value (code 4) at that position.
void rewrite_output(std::int64_t at, std::string_view bytes);

// The group 0 "SECTION". A section goes on with a group 2 naming it and ends with 0 "ENDSEC".
void begin_section();

// Writes out what is pending and closes the drawing; a failed write is reported as above, and
// the drawing counts as closed afterwards. Does nothing when no output is open.
void close_output();
