#pragma once
// The groups of table records that every release writes alike, after the record's head.

#include "writer/output/drawing_output.h"
#include "writer/records/table_lists.h"

// The "*ACTIVE" viewport from its corners (10/20, 11/21) to group 78.
void write_active_viewport_settings(DrawingOutput& out, const ActiveViewportSettingsState& viewport);

// A STYLE record from 2 (the name) to 4 (the big font).
void write_style_groups(DrawingOutput& out, const StyleDefinition& style);
