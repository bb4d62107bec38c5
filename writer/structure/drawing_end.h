#pragma once
// The one call that ends a drawing of any release.

#include "writer/records/drawing.h"

// Release 10: the group 0 "EOF", which is what a program wrote by hand before this call
// existed. A later release: the OBJECTS section, the group 0 "EOF", and the drawing's
// $HANDSEED, whose digits in the header are filled in with the first handle the drawing does
// not hold. end_drawing does not close the output: close_output (or the end of the process)
// does. In a later drawing it is report 46 of writer/structure/drawing_structure.h to end the
// drawing inside a section or before its BLOCKS section.
void end_drawing();

// The same operations on a drawing of the program's own.
namespace writer {
void end_drawing(Drawing& drawing);
}  // namespace writer
