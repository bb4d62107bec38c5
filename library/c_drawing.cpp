// The C interface of the drawing writer: each handle is one Drawing whose failures are thrown,
// caught here and kept as the handle's report.

#include "dxfconvert/dxfdrawing.h"

#include <new>
#include <string>

#include "library/drawing_handle.h"
#include "library/kept_report.h"
#include "writer/drawing_writer.h"

namespace {

using namespace writer;

// Runs one writer call on the handle's drawing: its result replaces the last call's.
template <typename Call>
dxf_status run(dxf_drawing* handle, Call call) {
  // Tested before the lambda runs, so the lambdas below may use the handle freely. Only the checks
  // made ahead of run have to avoid it.
  if (handle == nullptr) return DXF_INVALID_ARGUMENT;
  // Cleared first so that a call that succeeds does not leave the previous failure showing in
  // dxf_drawing_report. A call refused before run never gets here and leaves the old report
  // readable.
  handle->failed = false;
  try {
    call(handle->drawing);
    // Success means only that the call did not throw; whatever the call returns is dropped. The
    // drawing must therefore be in FailureMode::Throw for a failure to reach the handler below.
    return DXF_OK;
  } catch (const ReportedFailure& failure) {
    keep_report(*handle, failure.report());
    return DXF_FAILED;
  } catch (const std::bad_alloc&) {
    // No report is kept, and failed stays false, so dxf_drawing_report gives null and the caller
    // has only the status to go by.
    return DXF_NO_MEMORY;
  }
}

// Every string argument must be there.
template <typename... Texts>
bool present(const Texts*... texts) {
  // The fold stops at the first null pointer: for present(name, text) with a null text the answer
  // is false. It looks at the pointers only, so a string of no characters counts as present.
  return ((texts != nullptr) && ...);
}

// Reads the caller's struct without checks of its own, so the name and description must have been
// tested first, as dxf_drawing_add_linetype does.
LinetypeDefinition linetype_of(const dxf_linetype& c) {
  LinetypeDefinition made{.flags = c.flags, .name = c.name, .description = c.description, .alignment = c.alignment,
                          .count = c.count, .total_length = c.total_length, .elements = {}};
  // Copies MAX_DASH_ELEMENTS values whatever count says, so entries past count travel along too. A
  // built-in array cannot be initialized from another one, hence the loop.
  for (std::size_t i = 0; i < MAX_DASH_ELEMENTS; ++i) made.elements[i] = c.elements[i];
  return made;
}

// Serves both the text defaults and the attribute defaults, which share these fields by name. The
// attribute record has two more, and its callers copy those themselves. A field added here must be
// added to give_text_fields too, or a get followed by a set would lose it.
template <typename Record, typename CRecord>
void copy_text_fields(Record& to, const CRecord& from) {
  to.height = from.height;
  to.justification = from.justification;
  to.rotation = from.rotation;
  to.width_factor = from.width_factor;
  to.oblique_angle = from.oblique_angle;
  // Assigned from a C string, so it must not be null; both setters check it before they call run.
  to.style_name = from.style_name;
  to.generation_flags = from.generation_flags;
  to.alignment_x = from.alignment_x;
  to.alignment_y = from.alignment_y;
  to.alignment_z = from.alignment_z;
}

template <typename CRecord, typename Record>
void give_text_fields(CRecord& to, const Record& from) {
  to.height = from.height;
  to.justification = from.justification;
  to.rotation = from.rotation;
  to.width_factor = from.width_factor;
  to.oblique_angle = from.oblique_angle;
  // Lends the drawing's own characters: the caller must not free them, and they last only until
  // the style name changes or the drawing is freed. A caller that gets, edits and sets the
  // defaults passes this same pointer back, so the assignment in copy_text_fields has to accept
  // its own text as the source.
  to.style_name = from.style_name.c_str();
  to.generation_flags = from.generation_flags;
  to.alignment_x = from.alignment_x;
  to.alignment_y = from.alignment_y;
  to.alignment_z = from.alignment_z;
}

// The viewport's fields in the order both records hold them.
template <typename To, typename From>
void copy_viewport(To& to, const From& from) {
  // One template serves both get and set, so the two records must use the same field names. A
  // field that is in both records but not listed here would be dropped without a compile error.
  to.view_center_x = from.view_center_x;
  to.view_center_y = from.view_center_y;
  to.snap_base_x = from.snap_base_x;
  to.snap_base_y = from.snap_base_y;
  to.snap_spacing_x = from.snap_spacing_x;
  to.snap_spacing_y = from.snap_spacing_y;
  to.grid_spacing_x = from.grid_spacing_x;
  to.grid_spacing_y = from.grid_spacing_y;
  to.view_direction_x = from.view_direction_x;
  to.view_direction_y = from.view_direction_y;
  to.view_direction_z = from.view_direction_z;
  to.view_target_x = from.view_target_x;
  to.view_target_y = from.view_target_y;
  to.view_target_z = from.view_target_z;
  to.view_height = from.view_height;
  to.aspect_ratio = from.aspect_ratio;
  to.lens_length = from.lens_length;
  to.front_clip = from.front_clip;
  to.back_clip = from.back_clip;
  to.snap_rotation = from.snap_rotation;
  to.view_twist = from.view_twist;
  to.view_mode = from.view_mode;
  to.circle_zoom = from.circle_zoom;
  to.fast_zoom = from.fast_zoom;
  to.ucs_icon = from.ucs_icon;
  to.snap_on = from.snap_on;
  to.grid_on = from.grid_on;
  to.snap_style = from.snap_style;
  to.snap_isopair = from.snap_isopair;
}

}  // namespace

extern "C" {

// Gives null when there is no storage for the handle. The calls that go through run answer such a
// null with DXF_INVALID_ARGUMENT.
dxf_drawing* dxf_drawing_new(void) { return new (std::nothrow) dxf_drawing; }

// A null handle is allowed, as delete ignores it. Pointers got from the handle, such as its
// report, memory bytes and style names, end with it.
void dxf_drawing_free(dxf_drawing* drawing) { delete drawing; }

const dxf_report* dxf_drawing_report(const dxf_drawing* drawing) {
  // Points into the handle, so a later failure overwrites what the caller sees through it. Copy
  // the report to keep it longer.
  return drawing != nullptr && drawing->failed ? &drawing->view : nullptr;
}

dxf_status dxf_drawing_open(dxf_drawing* drawing, const char* name, int append, dxf_encoding encoding) {
  if (!present(name)) return DXF_INVALID_ARGUMENT;
  // Only DXF_ASCII selects text; any other value, even one outside the enum, gives a binary
  // drawing.
  const DrawingEncoding chosen = encoding == DXF_ASCII ? DrawingEncoding::Ascii : DrawingEncoding::Binary;
  return run(drawing, [&](Drawing& d) { open_output(d, name, append, FailureMode::Throw, chosen); });
}

dxf_status dxf_drawing_open_memory(dxf_drawing* drawing, dxf_encoding encoding) {
  const DrawingEncoding chosen = encoding == DXF_ASCII ? DrawingEncoding::Ascii : DrawingEncoding::Binary;
  return run(drawing, [&](Drawing& d) {
    close_output(d);  // a drawing still open in memory leaves its last bytes before they are dropped
    // Reached only if the close above succeeded. If it throws, the old bytes stay and no new
    // output is opened.
    drawing->memory.clear();
    // The drawing writes into the string in its own handle, so that string must stay in place for
    // as long as the output is open.
    open_output_in_memory(d, drawing->memory, FailureMode::Throw, chosen);
  });
}

// Unlike the calls through run, this needs a handle that is not null. The pointer holds only until
// the string next grows or is cleared, and the bytes are complete only once the drawing is closed.
// Binary output can contain zero bytes, so take the length from dxf_drawing_memory_size.
const char* dxf_drawing_memory_bytes(const dxf_drawing* drawing) { return drawing->memory.data(); }
std::size_t dxf_drawing_memory_size(const dxf_drawing* drawing) { return drawing->memory.size(); }
void dxf_drawing_release_memory(dxf_drawing* drawing) {
  drawing->memory.clear();
  // clear keeps the capacity, so this asks for the storage back as well. Close the drawing first,
  // because an open one still writes to this string.
  drawing->memory.shrink_to_fit();
}

dxf_status dxf_drawing_close(dxf_drawing* drawing) {
  return run(drawing, [](Drawing& d) { close_output(d); });
}

dxf_status dxf_drawing_set_release(dxf_drawing* drawing, const char* acadver) {
  if (!present(acadver)) return DXF_INVALID_ARGUMENT;
  // Only sets the header's value and writes no output. It goes through run because storing the
  // text may need memory.
  return run(drawing, [&](Drawing& d) { d.header.acadver = acadver; });
}

dxf_status dxf_drawing_header_string(dxf_drawing* drawing, const char* name, const char* text) {
  if (!present(name, text)) return DXF_INVALID_ARGUMENT;
  return run(drawing, [&](Drawing& d) { set_header_string(d, name, text); });
}

dxf_status dxf_drawing_header_real(dxf_drawing* drawing, const char* name, double value) {
  if (!present(name)) return DXF_INVALID_ARGUMENT;
  return run(drawing, [&](Drawing& d) { set_header_real(d, name, value); });
}

dxf_status dxf_drawing_header_integer(dxf_drawing* drawing, const char* name, int16_t value) {
  if (!present(name)) return DXF_INVALID_ARGUMENT;
  return run(drawing, [&](Drawing& d) { set_header_integer(d, name, value); });
}

dxf_status dxf_drawing_header_point2(dxf_drawing* drawing, const char* name, double x, double y) {
  if (!present(name)) return DXF_INVALID_ARGUMENT;
  return run(drawing, [&](Drawing& d) { set_header_point(d, name, x, y); });
}

dxf_status dxf_drawing_header_point3(dxf_drawing* drawing, const char* name, double x, double y, double z) {
  if (!present(name)) return DXF_INVALID_ARGUMENT;
  return run(drawing, [&](Drawing& d) { set_header_point(d, name, x, y, z); });
}

dxf_status dxf_drawing_add_layer(dxf_drawing* drawing, const char* name, int16_t flags, int16_t color,
                                 const char* linetype) {
  if (!present(name, linetype)) return DXF_INVALID_ARGUMENT;
  return run(drawing, [&](Drawing& d) { add_layer(d, name, flags, color, linetype); });
}

dxf_status dxf_drawing_add_linetype(dxf_drawing* drawing, const dxf_linetype* linetype) {
  // The null test must stay first: || stops there, before the struct's members are read.
  if (linetype == nullptr || !present(linetype->name, linetype->description)) return DXF_INVALID_ARGUMENT;
  return run(drawing, [&](Drawing& d) { add_linetype(d, linetype_of(*linetype)); });
}

dxf_status dxf_drawing_add_predefined_linetypes(dxf_drawing* drawing) {
  return run(drawing, [](Drawing& d) {
    // A failure throws out of the loop, and the linetypes added before it are not taken back here.
    for (const LinetypeDefinition& linetype : DEFAULT_LINETYPES) add_linetype(d, linetype);
  });
}

dxf_status dxf_drawing_add_style(dxf_drawing* drawing, const dxf_style* style) {
  // The big font is required as a string too, so a style without one cannot pass null for it.
  if (style == nullptr || !present(style->name, style->font, style->big_font)) return DXF_INVALID_ARGUMENT;
  return run(drawing, [&](Drawing& d) {
    // Designated initializers must follow the order in which the record declares its members, so
    // reordering that struct means reordering this list.
    add_style(d, {.flags = style->flags, .name = style->name, .height = style->height,
                  .width_factor = style->width_factor, .oblique_angle = style->oblique_angle,
                  .generation_flags = style->generation_flags, .last_height = style->last_height,
                  .font = style->font, .big_font = style->big_font});
  });
}

dxf_status dxf_drawing_add_view(dxf_drawing* drawing, const dxf_view* view) {
  if (view == nullptr || !present(view->name)) return DXF_INVALID_ARGUMENT;
  return run(drawing, [&](Drawing& d) {
    add_view(d, {.flags = view->flags, .name = view->name, .height = view->height, .center_x = view->center_x,
                 .center_y = view->center_y, .width = view->width, .direction_x = view->direction_x,
                 .direction_y = view->direction_y, .direction_z = view->direction_z});
  });
}

dxf_status dxf_drawing_add_block(dxf_drawing* drawing, const char* name) {
  if (!present(name)) return DXF_INVALID_ARGUMENT;
  return run(drawing, [&](Drawing& d) { add_block(d, name); });
}

dxf_status dxf_drawing_get_viewport(const dxf_drawing* drawing, dxf_viewport* viewport) {
  if (drawing == nullptr || viewport == nullptr) return DXF_INVALID_ARGUMENT;
  // Does not go through run: the handle is const, so the report of an earlier failure stays
  // readable after this call.
  copy_viewport(*viewport, drawing->drawing.viewport);
  return DXF_OK;
}

dxf_status dxf_drawing_set_viewport(dxf_drawing* drawing, const dxf_viewport* viewport) {
  if (viewport == nullptr) return DXF_INVALID_ARGUMENT;
  // Replaces all the listed fields, not just the changed ones. To change one, get the viewport,
  // edit it and set it back; a struct filled with zeros would zero the rest.
  return run(drawing, [&](Drawing& d) { copy_viewport(d.viewport, *viewport); });
}

dxf_status dxf_drawing_entity_properties(dxf_drawing* drawing, const char* layer, int16_t color,
                                         const char* linetype, double thickness) {
  if (!present(layer, linetype)) return DXF_INVALID_ARGUMENT;
  // Replaces the four properties together. The record takes the linetype before the color, the
  // reverse of this function's parameters.
  return run(drawing, [&](Drawing& d) { d.entity = {layer, linetype, color, thickness}; });
}

dxf_status dxf_drawing_reset_text_defaults(dxf_drawing* drawing) {
  return run(drawing, [](Drawing& d) { reset_text_defaults(d); });
}

dxf_status dxf_drawing_get_text_defaults(const dxf_drawing* drawing, dxf_text_defaults* defaults) {
  if (drawing == nullptr || defaults == nullptr) return DXF_INVALID_ARGUMENT;
  // Fills the caller's struct with a borrowed style name, under the lifetime rule given in
  // give_text_fields.
  give_text_fields(*defaults, drawing->drawing.text);
  return DXF_OK;
}

dxf_status dxf_drawing_set_text_defaults(dxf_drawing* drawing, const dxf_text_defaults* defaults) {
  if (defaults == nullptr || !present(defaults->style_name)) return DXF_INVALID_ARGUMENT;
  // Changes the text defaults only; the attribute defaults are a separate record with a setter of
  // its own.
  return run(drawing, [&](Drawing& d) { copy_text_fields(d.text, *defaults); });
}

dxf_status dxf_drawing_get_attribute_defaults(const dxf_drawing* drawing, dxf_attribute_defaults* defaults) {
  if (drawing == nullptr || defaults == nullptr) return DXF_INVALID_ARGUMENT;
  // Must be a reference: give_text_fields hands out a pointer into this record's style name, which
  // would dangle on return if this were a local copy.
  const AttributeDefaultsState& from = drawing->drawing.attributes;
  give_text_fields(*defaults, from);
  defaults->attribute_flags = from.attribute_flags;
  defaults->field_length = from.field_length;
  return DXF_OK;
}

dxf_status dxf_drawing_set_attribute_defaults(dxf_drawing* drawing, const dxf_attribute_defaults* defaults) {
  if (defaults == nullptr || !present(defaults->style_name)) return DXF_INVALID_ARGUMENT;
  return run(drawing, [&](Drawing& d) {
    copy_text_fields(d.attributes, *defaults);
    // These two fields exist only in the attribute record, so the shared copy above cannot carry
    // them.
    d.attributes.attribute_flags = defaults->attribute_flags;
    d.attributes.field_length = defaults->field_length;
  });
}

dxf_status dxf_drawing_sentinel(dxf_drawing* drawing) {
  return run(drawing, [](Drawing& d) { write_sentinel(d); });
}

dxf_status dxf_drawing_header_section(dxf_drawing* drawing) {
  return run(drawing, [](Drawing& d) { write_header_section(d); });
}

dxf_status dxf_drawing_tables_section(dxf_drawing* drawing) {
  return run(drawing, [](Drawing& d) { write_tables_section(d); });
}

dxf_status dxf_drawing_begin_section(dxf_drawing* drawing, const char* name) {
  if (!present(name)) return DXF_INVALID_ARGUMENT;
  return run(drawing, [&](Drawing& d) {
    // DXF opens a section with a group 0 marker followed by its name under group 2, so the name
    // must come second. For "ENTITIES" the second group is 2 with that text.
    begin_section(d);
    write_group_string(d, 2, name);
  });
}

dxf_status dxf_drawing_end_section(dxf_drawing* drawing) {
  return run(drawing, [](Drawing& d) { write_group_string(d, 0, "ENDSEC"); });
}

dxf_status dxf_drawing_end(dxf_drawing* drawing) {
  return run(drawing, [](Drawing& d) { end_drawing(d); });
}

dxf_status dxf_drawing_line(dxf_drawing* drawing, double x1, double y1, double x2, double y2) {
  return run(drawing, [&](Drawing& d) { write_line(d, x1, y1, x2, y2); });
}

dxf_status dxf_drawing_circle(dxf_drawing* drawing, double x, double y, double z, double radius) {
  return run(drawing, [&](Drawing& d) { write_circle(d, x, y, z, radius); });
}

dxf_status dxf_drawing_arc(dxf_drawing* drawing, double x, double y, double radius, double start_angle,
                           double end_angle) {
  // Angles are handed on as given, with no conversion of units here.
  return run(drawing, [&](Drawing& d) { write_arc(d, x, y, radius, start_angle, end_angle); });
}

dxf_status dxf_drawing_point(dxf_drawing* drawing, double x, double y) {
  return run(drawing, [&](Drawing& d) { write_point(d, x, y); });
}

dxf_status dxf_drawing_trace(dxf_drawing* drawing, const double corners[8]) {
  // An array parameter is only a pointer, so the 8 is not enforced: the caller must supply eight
  // doubles. The null test has to come before the lambda, which reads c[0] to c[7].
  if (corners == nullptr) return DXF_INVALID_ARGUMENT;
  const double* c = corners;
  return run(drawing, [&](Drawing& d) { write_trace(d, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]); });
}

dxf_status dxf_drawing_solid(dxf_drawing* drawing, const double corners[8]) {
  if (corners == nullptr) return DXF_INVALID_ARGUMENT;
  const double* c = corners;
  // Takes the same eight values in the same order as dxf_drawing_trace.
  return run(drawing, [&](Drawing& d) { write_solid(d, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]); });
}

dxf_status dxf_drawing_text(dxf_drawing* drawing, double x, double y, double z, const char* text) {
  if (!present(text)) return DXF_INVALID_ARGUMENT;
  return run(drawing, [&](Drawing& d) { write_text(d, x, y, z, text); });
}

dxf_status dxf_drawing_attdef(dxf_drawing* drawing, double x, double y, double z, const char* default_value,
                              const char* prompt, const char* tag) {
  if (!present(default_value, prompt, tag)) return DXF_INVALID_ARGUMENT;
  // Three strings in a row have the same type, so a swapped default value, prompt or tag would
  // still compile. Keep this order in step with write_attdef.
  return run(drawing, [&](Drawing& d) { write_attdef(d, x, y, z, default_value, prompt, tag); });
}

dxf_status dxf_drawing_attrib(dxf_drawing* drawing, double x, double y, double z, const char* value, const char* tag) {
  if (!present(value, tag)) return DXF_INVALID_ARGUMENT;
  return run(drawing, [&](Drawing& d) { write_attrib(d, x, y, z, value, tag); });
}

dxf_status dxf_drawing_shape(dxf_drawing* drawing, const char* name, double x, double y, double size, double rotation,
                             double x_scale, double oblique_angle) {
  if (!present(name)) return DXF_INVALID_ARGUMENT;
  return run(drawing, [&](Drawing& d) { write_shape(d, name, x, y, size, rotation, x_scale, oblique_angle); });
}

dxf_status dxf_drawing_polyline(dxf_drawing* drawing, int16_t flags, double start_width, double end_width) {
  // In DXF a polyline is a header, its vertices and a closing SEQEND, so a triangle takes five
  // calls: this one, three of dxf_drawing_vertex and one of dxf_drawing_seqend. This function does
  // not check that the others follow.
  return run(drawing, [&](Drawing& d) { write_polyline(d, flags, start_width, end_width); });
}

dxf_status dxf_drawing_vertex(dxf_drawing* drawing, double x, double y, double start_width, double end_width,
                              double bulge) {
  // The bulge belongs to the segment that leaves this vertex: 0 is straight and 1 is a half
  // circle.
  return run(drawing, [&](Drawing& d) { write_vertex(d, x, y, start_width, end_width, bulge); });
}

dxf_status dxf_drawing_seqend(dxf_drawing* drawing) {
  // Also ends the attributes that follow an insert, not only the vertices of a polyline.
  return run(drawing, [](Drawing& d) { write_seqend(d); });
}

dxf_status dxf_drawing_insert(dxf_drawing* drawing, const dxf_insert* insert) {
  if (insert == nullptr || !present(insert->block_name)) return DXF_INVALID_ARGUMENT;
  return run(drawing, [&](Drawing& d) {
    // Filled by position, so the order must match InsertRecord: swapping neighbours of one type,
    // such as two scales, would compile and place the block wrongly. When attributes_follow is
    // set, DXF expects the attributes next and then a SEQEND.
    write_insert(d, InsertRecord{insert->attributes_follow, insert->block_name, insert->x, insert->y, insert->z,
                                 insert->x_scale, insert->y_scale, insert->z_scale, insert->rotation,
                                 insert->column_count, insert->row_count, insert->column_spacing,
                                 insert->row_spacing});
  });
}

dxf_status dxf_drawing_block(dxf_drawing* drawing, const char* name, int16_t flags, double x, double y, double z) {
  if (!present(name)) return DXF_INVALID_ARGUMENT;
  // Starts a block definition; the entities written from here to dxf_drawing_endblk belong to it.
  return run(drawing, [&](Drawing& d) { write_block(d, name, flags, x, y, z); });
}

dxf_status dxf_drawing_endblk(dxf_drawing* drawing) {
  return run(drawing, [](Drawing& d) { write_endblk(d); });
}

dxf_status dxf_drawing_string(dxf_drawing* drawing, uint16_t code, const char* text) {
  if (!present(text)) return DXF_INVALID_ARGUMENT;
  // The code is 16 bits wide, so codes above 255 can be given. It is not compared here with the
  // kind of value, so the caller must pick the function that fits the code.
  return run(drawing, [&](Drawing& d) { write_group_string(d, code, text); });
}

dxf_status dxf_drawing_real(dxf_drawing* drawing, uint16_t code, double value) {
  return run(drawing, [&](Drawing& d) { write_group_real(d, code, value); });
}

dxf_status dxf_drawing_int16(dxf_drawing* drawing, uint16_t code, int16_t value) {
  // Binary DXF stores an integer in a fixed width with no length beside it: 2 bytes here, 4 for
  // int32 and 8 for int64. The wrong width for a code would make a reader misplace every group
  // after it.
  return run(drawing, [&](Drawing& d) { write_group_int16(d, code, value); });
}

dxf_status dxf_drawing_int32(dxf_drawing* drawing, uint16_t code, int32_t value) {
  return run(drawing, [&](Drawing& d) { write_group_int32(d, code, value); });
}

dxf_status dxf_drawing_int64(dxf_drawing* drawing, uint16_t code, int64_t value) {
  return run(drawing, [&](Drawing& d) { write_group_int64(d, code, value); });
}

dxf_status dxf_drawing_bool(dxf_drawing* drawing, uint16_t code, int value) {
  // Compared with 0 rather than narrowed: 256 gives true, while its low byte alone would be 0.
  return run(drawing, [&](Drawing& d) { write_group_bool(d, code, value != 0); });
}

dxf_status dxf_drawing_bytes(dxf_drawing* drawing, uint16_t code, const void* bytes, size_t size) {
  // Null is accepted for an empty chunk, where there is nothing to read.
  if (bytes == nullptr && size != 0) return DXF_INVALID_ARGUMENT;
  return run(drawing, [&](Drawing& d) {
    // The view carries its length, so zero bytes inside the data do not end it as they would end a
    // C string.
    write_group_bytes(d, code, std::string_view(static_cast<const char*>(bytes), size));
  });
}

}  // extern "C"
