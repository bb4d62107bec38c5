#pragma once
// Entities whose geometry is nothing but reals. Each writes the entity head and then one group
// per argument, in argument order; nothing is computed or checked. LINE, POINT and ARC are
// two-dimensional; CIRCLE carries its center's z.

#include "writer/records/drawing.h"

// CIRCLE: 10 x, 20 y, 30 z, 40 radius.
void write_circle(double x, double y, double z, double radius);

// LINE: 10 x1, 20 y1, 11 x2, 21 y2.
void write_line(double x1, double y1, double x2, double y2);

// POINT: 10 x, 20 y.
void write_point(double x, double y);

// ARC: 10 x, 20 y, 40 radius, 50 start angle, 51 end angle.
void write_arc(double x, double y, double radius, double start_angle, double end_angle);

// TRACE and SOLID: corner k (0 to 3) as 10 + k and 20 + k.
void write_trace(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4);
void write_solid(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4);

// The same operations on a drawing of the program's own.
namespace writer {
void write_circle(Drawing& drawing, double x, double y, double z, double radius);
void write_line(Drawing& drawing, double x1, double y1, double x2, double y2);
void write_point(Drawing& drawing, double x, double y);
void write_arc(Drawing& drawing, double x, double y, double radius, double start_angle, double end_angle);
void write_trace(Drawing& drawing, double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4);
void write_solid(Drawing& drawing, double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4);
}  // namespace writer
