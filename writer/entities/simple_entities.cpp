#include "writer/entities/simple_entities.h"

#include "writer/structure/drawing_structure.h"
#include "writer/entities/entity_properties.h"
#include "writer/output/group_values.h"

namespace {

void write_corners(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4) {
  write_real_group<10>(x1);
  write_real_group<20>(y1);
  write_real_group<11>(x2);
  write_real_group<21>(y2);
  write_real_group<12>(x3);
  write_real_group<22>(y3);
  write_real_group<13>(x4);
  write_real_group<23>(y4);
}

}  // namespace

void write_circle(double x, double y, double z, double radius) {
  write_entity_head("CIRCLE");
  write_real_group<10>(x);
  write_real_group<20>(y);
  write_real_group<30>(z);
  write_real_group<40>(radius);
}

void write_line(double x1, double y1, double x2, double y2) {
  write_entity_head("LINE");
  write_real_group<10>(x1);
  write_real_group<20>(y1);
  write_real_group<11>(x2);
  write_real_group<21>(y2);
}

void write_point(double x, double y) {
  write_entity_head("POINT");
  write_real_group<10>(x);
  write_real_group<20>(y);
}

void write_arc(double x, double y, double radius, double start_angle, double end_angle) {
  write_entity_head("ARC");
  write_real_group<10>(x);
  write_real_group<20>(y);
  write_real_group<40>(radius);
  write_subclass_in_r2000("AcDbArc");
  write_real_group<50>(start_angle);
  write_real_group<51>(end_angle);
}

void write_trace(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4) {
  write_entity_head("TRACE");
  write_corners(x1, y1, x2, y2, x3, y3, x4, y4);
}

void write_solid(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4) {
  write_entity_head("SOLID");
  write_corners(x1, y1, x2, y2, x3, y3, x4, y4);
}
