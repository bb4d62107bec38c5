#pragma once
// Everything one drawing needs, held by one object: its output, header variables, table lists
// and active viewport, the properties its entities take, its text and attribute defaults, and
// the structure of a later release. Two drawings share nothing, so a program may compose as
// many as it likes, each on a thread of its own (one drawing is used by one thread at a time).
//
// The writer's free functions (write_line, add_layer, open_output, ...) work on the process's
// default drawing, whose records are also reachable by their names (HeaderVariables,
// EntityProperties, layer_list, ...); every writer operation has the same form that takes a
// drawing first.

#include <memory>

#include "reports/failure_mode.h"
#include "writer/records/entity_records.h"
#include "writer/records/header_variables_record.h"
#include "writer/records/table_lists.h"

// The writer's own parts of a drawing, whose types a program never needs: they are declared
// here and defined by writer/records/drawing_internals.h, which the writer's code includes.
struct DrawingOutput;
struct DrawingStructureState;
struct ReleaseRow;

struct Drawing {
  // Failures end as `mode` says: the process ends with the report (the default), or the
  // report is thrown as a ReportedFailure (reports/fatal_report.h).
  explicit Drawing(FailureMode mode = FailureMode::EndProcess);
  // Writes out and closes a drawing that is still open; a failure then ends the process in
  // FailureMode::EndProcess and is dropped in FailureMode::Throw (nothing may be thrown here),
  // so a program that wants to see it calls close_output first.
  ~Drawing();
  Drawing(const Drawing&) = delete;
  Drawing& operator=(const Drawing&) = delete;

 private:
  // The output and the structure live apart, first made and last gone as before; the writer
  // reaches them through the references below, so its code reads d.output and d.structure.
  struct Internals;
  std::unique_ptr<Internals> internals_;

 public:
  DrawingOutput& output;
  HeaderVariablesState header;
  TableLists tables;
  ActiveViewportSettingsState viewport;
  EntityPropertiesState entity;
  TextDefaultsState text;
  AttributeDefaultsState attributes;
  DrawingStructureState& structure;
  const ReleaseRow* release;  // the release of the header written (RELEASE_10 before)
};

// The process's default drawing, on which the free functions work. Its output is written out
// at the normal end of the process (a return from main or a call of exit) when the program
// has not closed it.
Drawing& default_drawing();
