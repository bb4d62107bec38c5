#pragma once
// Everything about a text but its place and its strings: TextDefaults for TEXT, and
// AttributeDefaults for ATTDEF and ATTRIB.
//
// Until reset_text_defaults or the composing program sets them, every real is 0.0, every
// integer 0 and every style name empty; style names hold any length. The records are
// independent of each other, of EntityProperties and of the header variables "$TEXTSIZE" and
// "$TEXTSTYLE". A justification other than 0 writes the alignment point with it.

#include <cstdint>
#include <string>

#include "writer/records/entity_records.h"
#include "writer/records/drawing.h"

// The default drawing's records.
extern TextDefaultsState& TextDefaults;
extern AttributeDefaultsState& AttributeDefaults;

// Both records: height 1.0, rotation 45.0, width factor 1.0, justification and generation
// flags 0, alignment point (2.0, 3.0, 4.0); attribute flags 8 and field length 0. The oblique
// angles and style names keep what they hold.
void reset_text_defaults();

// The same operations on a drawing of the program's own.
namespace writer {
void reset_text_defaults(Drawing& drawing);
}  // namespace writer
