/*
 * Writes the entities that are plain geometry by sending an entity head and then each argument as
 * a real group to the drawing's output. Group codes are template arguments, so the pairing of
 * value and code is fixed line by line. The functions keep no state of their own; layer, color and
 * the like come in through the head, and the global forms pass the default drawing.
 */
#include "writer/entities/simple_entities.h"

#include "writer/structure/drawing_structure.h"
#include "writer/entities/entity_properties.h"
#include "writer/output/group_values.h"

using namespace writer;

namespace {

// Corners go out in the order given, without sorting. DXF joins the corners of a SOLID or TRACE as
// 1, 2, 4, 3, so a unit square is passed as (0,0), (1,0), (0,1), (1,1); going round the edge
// instead gives a bow tie.
void write_corners(Drawing& d, double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4) {
  write_real_group<10>(d.output, x1);
  write_real_group<20>(d.output, y1);
  write_real_group<11>(d.output, x2);
  write_real_group<21>(d.output, y2);
  write_real_group<12>(d.output, x3);
  write_real_group<22>(d.output, y3);
  write_real_group<13>(d.output, x4);
  write_real_group<23>(d.output, y4);
}

}  // namespace

void writer::write_circle(Drawing& d, double x, double y, double z, double radius) {
  write_entity_head(d, "CIRCLE");
  write_real_group<10>(d.output, x);
  write_real_group<20>(d.output, y);
  write_real_group<30>(d.output, z);
  write_real_group<40>(d.output, radius);
}

void writer::write_line(Drawing& d, double x1, double y1, double x2, double y2) {
  write_entity_head(d, "LINE");
  write_real_group<10>(d.output, x1);
  write_real_group<20>(d.output, y1);
  write_real_group<11>(d.output, x2);
  write_real_group<21>(d.output, y2);
}

void writer::write_point(Drawing& d, double x, double y) {
  write_entity_head(d, "POINT");
  write_real_group<10>(d.output, x);
  write_real_group<20>(d.output, y);
}

void writer::write_arc(Drawing& d, double x, double y, double radius, double start_angle, double end_angle) {
  write_entity_head(d, "ARC");
  write_real_group<10>(d.output, x);
  write_real_group<20>(d.output, y);
  write_real_group<40>(d.output, radius);
  // Center and radius stand before this marker and the angles after it; moving it would put groups
  // under the wrong subclass.
  write_subclass_if_structured(d, "AcDbArc");
  write_real_group<50>(d.output, start_angle);
  write_real_group<51>(d.output, end_angle);
}

void writer::write_trace(Drawing& d, double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4) {
  write_entity_head(d, "TRACE");
  write_corners(d, x1, y1, x2, y2, x3, y3, x4, y4);
}

void writer::write_solid(Drawing& d, double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4) {
  write_entity_head(d, "SOLID");
  write_corners(d, x1, y1, x2, y2, x3, y3, x4, y4);
}

// The Drawing argument selects the writer overload, so this call is not recursive.
void write_circle(double x, double y, double z, double radius) { write_circle(default_drawing(), x, y, z, radius); }
void write_line(double x1, double y1, double x2, double y2) { write_line(default_drawing(), x1, y1, x2, y2); }
void write_point(double x, double y) { write_point(default_drawing(), x, y); }
void write_arc(double x, double y, double radius, double start_angle, double end_angle) { write_arc(default_drawing(), x, y, radius, start_angle, end_angle); }
void write_trace(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4) { write_trace(default_drawing(), x1, y1, x2, y2, x3, y3, x4, y4); }
void write_solid(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4) { write_solid(default_drawing(), x1, y1, x2, y2, x3, y3, x4, y4); }
