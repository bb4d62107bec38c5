#include "writer/records/drawing.h"

#include "reports/fatal_report.h"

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
