#include "writer/entities/polylines.h"

#include "writer/output/drawing_output.h"
#include "writer/structure/drawing_structure.h"
#include "writer/entities/entity_properties.h"
#include "writer/output/group_values.h"

using namespace writer;

namespace {

// A structured drawing's polyline subclass and its vertices' by the kind its flags give: 3D polyline (8),
// polygon mesh (16), polyface mesh (64), or else 2D. The vertices' 70 says the same of each.
struct PolylineKind {
  const char* polyline;
  const char* vertex;
  std::int16_t vertex_flags;
};

// The bits are tested from 64 down, so the highest of the three wins: 72 (64 + 8) is a polyface
// mesh. Other bits don't affect the choice: 9 (8 + 1) fails the tests for 64 and 16, passes the
// one for 8, and gives a 3D polyline with vertex flags 32.
PolylineKind polyline_kind(std::int16_t flags) {
  if (flags & 64) return {"AcDbPolyFaceMesh", "AcDbPolyFaceMeshVertex", 192};
  if (flags & 16) return {"AcDbPolygonMesh", "AcDbPolygonMeshVertex", 64};
  if (flags & 8) return {"AcDb3dPolyline", "AcDb3dPolylineVertex", 32};
  return {"AcDb2dPolyline", "AcDb2dVertex", 0};
}

}  // namespace

void writer::write_polyline(Drawing& d, std::int16_t flags, double start_width, double end_width) {
  const PolylineKind kind = polyline_kind(flags);
  write_entity_head(d, "POLYLINE", {kind.polyline, nullptr, true});
  write_integer_group<70>(d.output, flags);
  write_integer_group<66>(d.output, 1);
  write_real_group<40>(d.output, start_width);
  write_real_group<41>(d.output, end_width);
  // Follows the POLYLINE's last group, so its head is written before the new sequence is opened.
  open_sequence(d, OpenSequence::Vertices, kind.vertex_flags, kind.vertex);
}

void writer::write_vertex(Drawing& d, double x, double y, double start_width, double end_width, double bulge) {
  // Only the vertices of a structured drawing's polyline that is not 2D have flags of their own.
  const std::int16_t vertex_flags = d.structure.vertex_flags;
  // The markers are given here because the second one varies with the open polyline; the table's
  // VERTEX row knows only the 2D one.
  write_entity_head(d, "VERTEX", {"AcDbVertex", d.structure.vertex_subclass, false});
  write_real_group<10>(d.output, x);
  write_real_group<20>(d.output, y);
  write_real_group<40>(d.output, start_width);
  write_real_group<41>(d.output, end_width);
  write_real_group<42>(d.output, bulge);
  if (vertex_flags != 0) write_integer_group<70>(d.output, vertex_flags);
}

void writer::write_seqend(Drawing& d) {
  const bool structured = d.release->structured;
  const std::uint64_t owner = structured ? close_sequence(d) : 0;
  write_string_group<0>(d.output, "SEQEND");
  if (structured) write_entity_identity(d, take_handle(d.structure), owner);
  write_layer_group(d, entity_layer(d));
}

void write_polyline(std::int16_t flags, double start_width, double end_width) { write_polyline(default_drawing(), flags, start_width, end_width); }
void write_vertex(double x, double y, double start_width, double end_width, double bulge) { write_vertex(default_drawing(), x, y, start_width, end_width, bulge); }
void write_seqend() { write_seqend(default_drawing()); }
