#pragma once
// TEXT, ATTDEF and ATTRIB take their place and strings as arguments and everything else from
// TextDefaults (TEXT) or AttributeDefaults (ATTDEF, ATTRIB); SHAPE takes every value as an
// argument. A real that decides whether a group is written counts as zero when it compares
// equal to 0.0, so -0.0 writes nothing either.
//
// In a drawing of R2000 or later TEXT, ATTDEF and ATTRIB carry the subclass AcDbText with the groups
// above, and an empty style name is written as "Standard". TEXT ends with a second 100
// "AcDbText". ATTDEF and ATTRIB write their text groups in the order of ATTDEF above without
// its 1/3/2/70/73 block, then 100 "AcDbAttributeDefinition" (or "AcDbAttribute"), 3 the prompt
// (ATTDEF only), 2 the tag, 70 the attribute flags and 73 the field length when not 0. An
// ATTRIB stands only among the attributes of an INSERT (report 45).

#include <string>
#include "writer/records/drawing.h"

// 0 "TEXT", 8, 62, 6, 7 style, 39, 10 x, 20 y, 30 z, 40 height, 1 text, 50 rotation,
// 51 oblique angle, 41 width factor, 71 generation flags; when justification is not 0,
// 72 justification and the alignment point 11, 21, 31.
void write_text(double x, double y, double z, const std::string& text);

// The head with "ATTDEF", 10 x, 20 y, 30 z, 40 height, 1 default value, 3 prompt, 2 tag,
// 70 attribute flags, 73 field length when not 0, 50 rotation, 41 width factor,
// 51 oblique angle, 7 style, 71 generation flags, then 72 and the alignment point when
// justification is not 0.
void write_attdef(double x, double y, double z, const std::string& default_value, const std::string& prompt, const std::string& tag);

// As ATTDEF with "ATTRIB", without the prompt, and with 50 only when the rotation is not 0.0.
void write_attrib(double x, double y, double z, const std::string& value, const std::string& tag);

// The head with "SHAPE", 10 x, 20 y, 40 size, 2 name, then each of 50 rotation, 41 relative x
// scale and 51 oblique angle only when it is not 0.0.
void write_shape(const std::string& name, double x, double y, double size, double rotation, double x_scale, double oblique_angle);

// The same operations on a drawing of the program's own.
namespace writer {
void write_text(Drawing& drawing, double x, double y, double z, const std::string& text);
void write_attdef(Drawing& drawing, double x, double y, double z, const std::string& default_value, const std::string& prompt, const std::string& tag);
void write_attrib(Drawing& drawing, double x, double y, double z, const std::string& value, const std::string& tag);
void write_shape(Drawing& drawing, const std::string& name, double x, double y, double size, double rotation, double x_scale, double oblique_angle);
}  // namespace writer
