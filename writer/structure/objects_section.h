#pragma once
// The OBJECTS section of a drawing of R2000 or later, before the end of the drawing, which
// end_drawing writes; a release-10 drawing has none.

#include "writer/records/drawing_internals.h"

// OBJECTS: the root dictionary naming ACAD_GROUP (empty), ACAD_LAYOUT (the layouts "Model" and
// "Layout1", bound to the *Model_Space and *Paper_Space records), ACAD_MLINESTYLE (the
// multiline style "Standard"), ACAD_PLOTSETTINGS (empty) and ACAD_PLOTSTYLENAME (the plot
// style "Normal" as its default, which every layer names), each object with its handle, owner
// and reactors. The layouts take their limits, extents and insertion base from the header
// variables.
void write_objects_section(Drawing& drawing);
