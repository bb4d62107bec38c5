#pragma once
// A drawing as the writer's own code sees it: the record of writer/records/drawing.h with the
// types of the parts it keeps out of a program's sight (its output, the structure of a later
// release, its release row). Never installed.

#include "writer/output/drawing_output.h"
#include "writer/records/drawing.h"
#include "writer/records/release_table.h"
#include "writer/records/structure_record.h"
