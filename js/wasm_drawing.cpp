// The drawing writer as the WebAssembly module exports it to its JavaScript class (drawing.js):
// the C drawing handles of dxfconvert/dxfdrawing.h, each composing its drawing in memory
// (library/drawing_handle.h), exported as they are where their arguments are numbers and
// strings, and here in the forms JavaScript can hand over where they take records.
//
// A record crosses as two arrays in the module's memory, its reals and its integers, in the
// order each function below lists them; a string inside a record crosses as its address among
// the integers. drawing.js holds the same orders, field by field.

#include <emscripten.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "dxfconvert/dxfdrawing.h"
#include "library/drawing_handle.h"
#include "library/kept_report.h"
#include "writer/output/drawing_output.h"

namespace {

// The address of a string the handle keeps, as an integer of a record.
std::int32_t address_of(const char* text) { return static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(text)); }
const char* text_at(std::int32_t address) { return reinterpret_cast<const char*>(static_cast<std::uintptr_t>(address)); }

}  // namespace

extern "C" {

// Reals: total length, then `count` pattern elements.
EMSCRIPTEN_KEEPALIVE dxf_status dxf_wasm_add_linetype(dxf_drawing* drawing, int flags, const char* name,
                                                      const char* description, int alignment, int count,
                                                      const double* reals) {
  if (count < 0 || count > DXF_MAX_DASH_ELEMENTS) return DXF_INVALID_ARGUMENT;
  dxf_linetype linetype{};
  linetype.flags = static_cast<std::int16_t>(flags);
  linetype.name = name;
  linetype.description = description;
  linetype.alignment = static_cast<char>(alignment);
  linetype.count = static_cast<std::uint8_t>(count);
  linetype.total_length = reals[0];
  std::memcpy(linetype.elements, reals + 1, static_cast<std::size_t>(count) * sizeof(double));
  return dxf_drawing_add_linetype(drawing, &linetype);
}

// Reals: height, width factor, oblique angle, last height. Integers: flags, generation flags,
// name, font, big font.
EMSCRIPTEN_KEEPALIVE dxf_status dxf_wasm_add_style(dxf_drawing* drawing, const double* reals, const std::int32_t* ints) {
  const dxf_style style{static_cast<std::int16_t>(ints[0]), text_at(ints[2]), reals[0], reals[1], reals[2],
                        static_cast<std::int16_t>(ints[1]), reals[3], text_at(ints[3]), text_at(ints[4])};
  return dxf_drawing_add_style(drawing, &style);
}

// Reals: height, center x and y, width, direction x, y and z. Integers: flags, name.
EMSCRIPTEN_KEEPALIVE dxf_status dxf_wasm_add_view(dxf_drawing* drawing, const double* reals, const std::int32_t* ints) {
  const dxf_view view{static_cast<std::int16_t>(ints[0]), text_at(ints[1]), reals[0], reals[1], reals[2],
                      reals[3], reals[4], reals[5], reals[6]};
  return dxf_drawing_add_view(drawing, &view);
}

// Reals: x, y, z, x, y and z scale, rotation, column and row spacing. Integers: attributes
// follow, column count, row count, block name.
EMSCRIPTEN_KEEPALIVE dxf_status dxf_wasm_insert(dxf_drawing* drawing, const double* reals, const std::int32_t* ints) {
  const dxf_insert insert{static_cast<std::int16_t>(ints[0]), text_at(ints[3]), reals[0], reals[1], reals[2],
                          reals[3], reals[4], reals[5], reals[6], static_cast<std::int16_t>(ints[1]),
                          static_cast<std::int16_t>(ints[2]), reals[7], reals[8]};
  return dxf_drawing_insert(drawing, &insert);
}

// The viewport's 21 reals and 8 integers in the order of dxf_viewport.
EMSCRIPTEN_KEEPALIVE dxf_status dxf_wasm_get_viewport(const dxf_drawing* drawing, double* reals, std::int32_t* ints) {
  dxf_viewport v{};
  const dxf_status status = dxf_drawing_get_viewport(drawing, &v);
  const double r[] = {v.view_center_x,    v.view_center_y,    v.snap_base_x,      v.snap_base_y,   v.snap_spacing_x,
                      v.snap_spacing_y,   v.grid_spacing_x,   v.grid_spacing_y,   v.view_direction_x,
                      v.view_direction_y, v.view_direction_z, v.view_target_x,    v.view_target_y, v.view_target_z,
                      v.view_height,      v.aspect_ratio,     v.lens_length,      v.front_clip,    v.back_clip,
                      v.snap_rotation,    v.view_twist};
  const std::int32_t i[] = {v.view_mode, v.circle_zoom, v.fast_zoom,  v.ucs_icon,
                            v.snap_on,   v.grid_on,     v.snap_style, v.snap_isopair};
  std::memcpy(reals, r, sizeof r);
  std::memcpy(ints, i, sizeof i);
  return status;
}

EMSCRIPTEN_KEEPALIVE dxf_status dxf_wasm_set_viewport(dxf_drawing* drawing, const double* r, const std::int32_t* i) {
  auto s = [&](int n) { return static_cast<std::int16_t>(i[n]); };
  const dxf_viewport v{r[0],  r[1],  r[2],  r[3],  r[4],  r[5],  r[6],  r[7],  r[8],  r[9],  r[10],
                       r[11], r[12], r[13], r[14], r[15], r[16], r[17], r[18], r[19], r[20],
                       s(0),  s(1),  s(2),  s(3),  s(4),  s(5),  s(6),  s(7)};
  return dxf_drawing_set_viewport(drawing, &v);
}

// Text defaults. Reals: height, rotation, width factor, oblique angle, alignment x, y and z.
// Integers: justification, generation flags, style name.
EMSCRIPTEN_KEEPALIVE dxf_status dxf_wasm_get_text_defaults(const dxf_drawing* drawing, double* reals,
                                                           std::int32_t* ints) {
  dxf_text_defaults t{};
  const dxf_status status = dxf_drawing_get_text_defaults(drawing, &t);
  const double r[] = {t.height, t.rotation, t.width_factor, t.oblique_angle, t.alignment_x, t.alignment_y, t.alignment_z};
  const std::int32_t i[] = {t.justification, t.generation_flags, address_of(t.style_name)};
  std::memcpy(reals, r, sizeof r);
  std::memcpy(ints, i, sizeof i);
  return status;
}

EMSCRIPTEN_KEEPALIVE dxf_status dxf_wasm_set_text_defaults(dxf_drawing* drawing, const double* r, const std::int32_t* i) {
  const dxf_text_defaults t{r[0], static_cast<std::int16_t>(i[0]), r[1], r[2], r[3], text_at(i[2]),
                            static_cast<std::int16_t>(i[1]), r[4], r[5], r[6]};
  return dxf_drawing_set_text_defaults(drawing, &t);
}

// Attribute defaults. Reals: as the text defaults. Integers: attribute flags, justification,
// field length, generation flags, style name.
EMSCRIPTEN_KEEPALIVE dxf_status dxf_wasm_get_attribute_defaults(const dxf_drawing* drawing, double* reals,
                                                                std::int32_t* ints) {
  dxf_attribute_defaults a{};
  const dxf_status status = dxf_drawing_get_attribute_defaults(drawing, &a);
  const double r[] = {a.height, a.rotation, a.width_factor, a.oblique_angle, a.alignment_x, a.alignment_y, a.alignment_z};
  const std::int32_t i[] = {a.attribute_flags, a.justification, a.field_length, a.generation_flags,
                            address_of(a.style_name)};
  std::memcpy(reals, r, sizeof r);
  std::memcpy(ints, i, sizeof i);
  return status;
}

EMSCRIPTEN_KEEPALIVE dxf_status dxf_wasm_set_attribute_defaults(dxf_drawing* drawing, const double* r,
                                                                const std::int32_t* i) {
  auto s = [&](int n) { return static_cast<std::int16_t>(i[n]); };
  const dxf_attribute_defaults a{r[0], r[1], s(0), s(1), s(2), r[2], r[3], text_at(i[4]), s(3), r[4], r[5], r[6]};
  return dxf_drawing_set_attribute_defaults(drawing, &a);
}

// Entity properties. Reals: thickness. Integers: color, layer, linetype. The names stay valid
// until the handle's next call.
EMSCRIPTEN_KEEPALIVE void dxf_wasm_get_entity_properties(const dxf_drawing* drawing, double* reals, std::int32_t* ints) {
  const EntityPropertiesState& e = drawing->drawing.entity;
  reals[0] = e.thickness;
  ints[0] = e.color_number;
  ints[1] = address_of(e.layer_name.c_str());
  ints[2] = address_of(e.linetype_name.c_str());
}

// A 64-bit group's value in two halves: JavaScript hands no 64-bit integer to this module.
EMSCRIPTEN_KEEPALIVE dxf_status dxf_wasm_int64(dxf_drawing* drawing, int code, std::uint32_t low, std::int32_t high) {
  const auto value = static_cast<std::int64_t>(static_cast<std::uint64_t>(static_cast<std::uint32_t>(high)) << 32 | low);
  return dxf_drawing_int64(drawing, static_cast<std::uint16_t>(code), value);
}

// The last call's failure, when it failed (1; 0 when it did not). Reals: position. Integers:
// plain, code, system error, message, system text, standard output text, standard error text.
EMSCRIPTEN_KEEPALIVE int dxf_wasm_drawing_report(const dxf_drawing* drawing, double* reals, std::int32_t* ints) {
  const dxf_report* report = dxf_drawing_report(drawing);
  if (report == nullptr) return 0;
  reals[0] = static_cast<double>(report->position);
  const std::int32_t i[] = {report->plain,
                            report->code,
                            report->system_error,
                            address_of(report->message),
                            address_of(report->system_text),
                            address_of(report->stdout_text),
                            address_of(report->stderr_text)};
  std::memcpy(ints, i, sizeof i);
  return 1;
}

// Records that the handle's last call found no memory, as the package reports memory that ran
// out in a conversion (code 51), with the bytes composed until then as the writing position.
// What was composed is dropped, pending bytes too: a drawing cut where the memory ran out is no
// drawing, and writing them out when the handle goes would ask for memory again.
EMSCRIPTEN_KEEPALIVE void dxf_wasm_drawing_fail_for_memory(dxf_drawing* drawing) {
  DrawingOutput& out = drawing->drawing.output;
  if (out.file) out.file->abandon();
  out.file.reset();
  const auto composed = static_cast<std::int64_t>(drawing->memory.size());
  dxf_drawing_release_memory(drawing);
  keep_report(*drawing, dxfconvert::full_report("Not enough memory for the drawing.",
                                                dxfconvert::NO_MEMORY_IN_WEBASSEMBLY, -composed, ENOMEM));
}

}  // extern "C"
