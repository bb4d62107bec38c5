#pragma once
// The one call that ends a drawing of either release.

// Release 10: the group 0 "EOF", which is what a program wrote by hand before this call
// existed. R2000: the OBJECTS section, the group 0 "EOF", and the drawing's $HANDSEED, whose
// digits in the header are filled in with the first handle the drawing does not hold.
// end_drawing does not close the output: close_output (or the end of the process) does.
// In an R2000 drawing it is report 46 of writer/structure/drawing_structure.h to end the drawing inside
// a section or before its BLOCKS section.
void end_drawing();
