#pragma once
// A polyline is the caller's sequence write_polyline, one write_vertex per vertex, then
// write_seqend; nothing here tracks or enforces it.

#include <cstdint>
#include "writer/records/drawing.h"

// The head with "POLYLINE", 70 flags, 66 1 (vertices follow), 40 start width, 41 end width.
void write_polyline(std::int16_t flags, double start_width, double end_width);

// The head with "VERTEX", 10 x, 20 y, 40 start width, 41 end width, 42 bulge.
void write_vertex(double x, double y, double start_width, double end_width, double bulge);

// 0 "SEQEND" and 8 the current layer, nothing else; it also ends the attributes of an INSERT.
// In a drawing of R2000 or later the polyline's subclass follows its flags (AcDb2dPolyline, or
// AcDb3dPolyline, AcDbPolygonMesh, AcDbPolyFaceMesh for flags 8, 16, 64), each VERTEX and the
// SEQEND are owned by the POLYLINE (or the INSERT), and the vertices of a polyline that is not
// 2D carry 70 with their kind (32, 64 or 192). Out of order (a VERTEX with no polyline, a
// SEQEND with nothing to end) is report 45 of writer/structure/drawing_structure.h.
void write_seqend();

// The same operations on a drawing of the program's own.
namespace writer {
void write_polyline(Drawing& drawing, std::int16_t flags, double start_width, double end_width);
void write_vertex(Drawing& drawing, double x, double y, double start_width, double end_width, double bulge);
void write_seqend(Drawing& drawing);
}  // namespace writer
