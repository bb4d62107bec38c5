#pragma once
// The CLASSES section of a drawing of R2000 or later, right after its HEADER: the classes of
// the objects of its OBJECTS section that are not built into every reader (the dictionary with
// a default, the place holder and the layout). A release-10 drawing has none.

#include "writer/output/drawing_output.h"

void write_classes_section(DrawingOutput& out);
