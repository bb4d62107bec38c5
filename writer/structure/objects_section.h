#pragma once
// The sections of an R2000 drawing that hold no graphics: CLASSES, right after the HEADER, and
// OBJECTS, before the end of the drawing. The writer writes both itself (write_header_section
// the first, end_drawing the second); neither has a part in a release-10 drawing.

// CLASSES with the classes of the objects below that are not built into every reader: the
// dictionary with a default, the place holder and the layout.
void write_classes_section();

// OBJECTS: the root dictionary naming ACAD_GROUP (empty), ACAD_LAYOUT (the layouts "Model" and
// "Layout1", bound to the *Model_Space and *Paper_Space records), ACAD_MLINESTYLE (the
// multiline style "Standard"), ACAD_PLOTSETTINGS (empty) and ACAD_PLOTSTYLENAME (the plot
// style "Normal" as its default, which every layer names), each object with its handle, owner
// and reactors. The layouts take their limits, extents and insertion base from the header
// variables.
void write_objects_section();
