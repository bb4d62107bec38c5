/*
 * Writes a polyline's opening entity, its vertices and its closing SEQEND as separate calls that
 * share no state of their own. The first two start from the common entity head; SEQEND takes just
 * the layer held in EntityProperties when it is called.
 */
#include "writer/polylines.h"

#include "writer/drawing_output.h"
#include "writer/entity_properties.h"
#include "writer/group_values.h"

void write_polyline(std::int16_t flags, double start_width, double end_width) {
  write_entity_head("POLYLINE");
  write_integer_group<70>(flags);
  write_integer_group<66>(1);
  write_real_group<40>(start_width);
  write_real_group<41>(end_width);
}

void write_vertex(double x, double y, double start_width, double end_width, double bulge) {
  write_entity_head("VERTEX");
  write_real_group<10>(x);
  write_real_group<20>(y);
  write_real_group<40>(start_width);
  write_real_group<41>(end_width);
  write_real_group<42>(bulge);
}

void write_seqend() {
  write_group(0, "SEQEND");
  write_layer_group(EntityProperties.layer_name);
}
