#pragma once
// A polyline is the caller's sequence write_polyline, one write_vertex per vertex, then
// write_seqend; nothing here tracks or enforces it.

#include <cstdint>

// The head with "POLYLINE", 70 flags, 66 1 (vertices follow), 40 start width, 41 end width.
void write_polyline(std::int16_t flags, double start_width, double end_width);

// The head with "VERTEX", 10 x, 20 y, 40 start width, 41 end width, 42 bulge.
void write_vertex(double x, double y, double start_width, double end_width, double bulge);

// 0 "SEQEND" and 8 the current layer, nothing else; it also ends the attributes of an INSERT.
void write_seqend();
