#include "writer/entities/polylines.h"

#include "writer/output/drawing_output.h"
#include "writer/structure/drawing_structure.h"
#include "writer/entities/entity_properties.h"
#include "writer/output/group_values.h"
#include "writer/output/later_groups.h"

namespace {

// An R2000 polyline's subclass and its vertices' by the kind its flags give: 3D polyline (8),
// polygon mesh (16), polyface mesh (64), or else 2D. The vertices' 70 says the same of each.
struct PolylineKind {
  const char* polyline;
  const char* vertex;
  std::int16_t vertex_flags;
};

PolylineKind polyline_kind(std::int16_t flags) {
  if (flags & 64) return {"AcDbPolyFaceMesh", "AcDbPolyFaceMeshVertex", 192};
  if (flags & 16) return {"AcDbPolygonMesh", "AcDbPolygonMeshVertex", 64};
  if (flags & 8) return {"AcDb3dPolyline", "AcDb3dPolylineVertex", 32};
  return {"AcDb2dPolyline", "AcDb2dVertex", 0};
}

}  // namespace

void write_polyline(std::int16_t flags, double start_width, double end_width) {
  const PolylineKind kind = polyline_kind(flags);
  write_entity_head("POLYLINE", {kind.polyline, nullptr, true});
  write_integer_group<70>(flags);
  write_integer_group<66>(1);
  write_real_group<40>(start_width);
  write_real_group<41>(end_width);
  open_sequence(OpenSequence::Vertices, kind.vertex_flags, kind.vertex);
}

void write_vertex(double x, double y, double start_width, double end_width, double bulge) {
  // Only the vertices of an R2000 polyline that is not 2D have flags of their own.
  const std::int16_t vertex_flags = DrawingStructure.vertex_flags;
  write_entity_head("VERTEX", {"AcDbVertex", DrawingStructure.vertex_subclass, false});
  write_real_group<10>(x);
  write_real_group<20>(y);
  write_real_group<40>(start_width);
  write_real_group<41>(end_width);
  write_real_group<42>(bulge);
  if (vertex_flags != 0) write_integer_group<70>(vertex_flags);
}

void write_seqend() {
  if (!DrawingStructure.r2000) {
    write_group(0, "SEQEND");
    write_layer_group(EntityProperties.layer_name);
    return;
  }
  const std::uint64_t owner = close_sequence();
  write_group(0, "SEQEND");
  write_later_handle<5>(take_handle());
  write_later_handle<330>(owner);
  write_subclass("AcDbEntity");
  write_layer_group(EntityProperties.layer_name.empty() ? std::string("0") : EntityProperties.layer_name);
}
