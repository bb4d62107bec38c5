#include "writer/records/drawing.h"

#include "reports/fatal_report.h"
#include "writer/records/drawing_internals.h"

struct Drawing::Internals {
  explicit Internals(FailureMode mode) : output(mode) {}
  DrawingOutput output;
  DrawingStructureState structure;
};

Drawing::Drawing(FailureMode mode)
    : internals_(std::make_unique<Internals>(mode)),
      output(internals_->output),
      structure(internals_->structure),
      release(&RELEASE_10) {}

Drawing::~Drawing() {
  try {
    close_drawing_output(output);
  } catch (const ReportedFailure&) {
    // Thrown reports are the program's to ask for: close_output before the drawing ends.
  }
}

namespace {

// The default drawing's output is written out at the end of the process.
struct DefaultDrawingHolder {
  DefaultDrawingHolder() { drawing.output.flush_at_exit = true; }
  Drawing drawing;
};

DefaultDrawingHolder DefaultDrawing;

}  // namespace

Drawing& default_drawing() { return DefaultDrawing.drawing; }
