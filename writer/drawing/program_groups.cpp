/*
 * Turns a code and a value from the program into one group of the drawing, after settling which
 * kind of value the code holds in that drawing's release. The typed forms name their kind and
 * compare it through check_kind, while write_group has only an untyped pointer and derives the
 * kind from the code. In a structured drawing, text under codes 0 to 2 also passes through the
 * section tracking, before and after it is emitted. The output form and the release record pick
 * the branch, so both must be settled before a group is written.
 */
#include "writer/drawing/program_groups.h"

#include <cstring>
#include <string>

#include "convert/release_forms/group_encoding.h"
#include "reports/fatal_report.h"
#include "writer/entities/blocks.h"
#include "writer/output/drawing_output.h"
#include "writer/records/drawing_internals.h"
#include "writer/structure/drawing_structure.h"

using namespace writer;

namespace {

// The kind a group of `code` holds in the drawing; a release-10 drawing's codes end at 255.
ValueKind kind_held(Drawing& d, std::uint16_t code) {
  // Tested ahead of the lookup, so a code such as 300 gets the report about having no value rather
  // than the one about another kind.
  if (d.output.form == ReleaseForm::Release10 && code > 255) {
    fatal_error_plain(d.output.failures,
                      "Group code " + std::to_string(code) + " has no value in a release-10 drawing", GROUP_OF_ANOTHER_KIND);
  }
  return kind_in_form(d.output.form, code);
}

// The open check comes first, so a closed drawing is reported as such and not as a mismatch. In
// release 10, code 40 holds a Real, so write_group_int16 with 40 stops here, and write_group_int32
// stops for every code because that release has no 32-bit kind.
void check_kind(Drawing& d, std::uint16_t code, ValueKind given) {
  check_drawing_open(d.output);
  if (kind_held(d, code) == given) return;
  const std::string drawing = d.release->structured ? "an " + std::string(d.release->name) : std::string("a release-10");
  fatal_error_plain(d.output.failures,
                    "Group code " + std::to_string(code) + " has another kind of value in " + drawing + " drawing",
                    GROUP_OF_ANOTHER_KIND);
}

// `text[size]` is its NUL.
void write_checked_text(Drawing& d, std::uint16_t code, const char* text, std::size_t size) {
  if (!d.release->structured) {
    emit_text_group(d.output, code, text, size);
    return;
  }
  const bool section_code = code <= 2;
  const std::string_view view(text, size);
  // Checked before the emit, so a section group that is refused leaves no byte behind.
  if (section_code) check_section_group(d, static_cast<std::uint8_t>(code), view);
  emit_text_group(d.output, code, text, size);
  // The tracking advances only once the group is written. The layout blocks go straight to the
  // emitters, so they do not come back through this function.
  if (section_code && follow_section_group(d, static_cast<std::uint8_t>(code), view)) write_layout_blocks(d);
}

}  // namespace

void writer::write_group(Drawing& d, std::uint16_t code, const void* value) {
  check_drawing_open(d.output);
  if (d.output.form == ReleaseForm::Release10) {
    // Called only for its refusal: the cast below would otherwise turn code 256 into 0.
    if (code > 255) kind_held(d, code);
    emit_release10_group(d.output, static_cast<std::uint8_t>(code), value);
    return;
  }
  // The storage follows the code-range rule up to 255 and the value table above it.
  // Binary data has no terminator to tell its length by: write_group_bytes writes it.
  const ValueKind kind = code <= 255 ? kind_of_code(static_cast<std::uint8_t>(code)) : kind_of_later_code(code);
  // A code that holds binary data is presented as a String, which cannot match the Chunk in the
  // table, so it is refused here instead of being read without a length.
  check_kind(d, code, kind == ValueKind::Chunk ? ValueKind::String : kind);
  if (kind == ValueKind::String) {
    const char* text = static_cast<const char*>(value);
    write_checked_text(d, code, text, std::strlen(text));
    return;
  }
  emit_value_group(d.output, code, kind, value);
}

void writer::write_group_string(Drawing& d, std::uint16_t code, std::string_view text) {
  check_kind(d, code, ValueKind::String);
  // With no NUL in the text, find gives npos and the whole view is copied; a five-byte view
  // holding AB, a NUL and CD is written as AB with size 2.
  const std::string held(text.substr(0, text.find('\0')));  // with the NUL the emitters want
  write_checked_text(d, code, held.c_str(), held.size());
}

void writer::write_group_real(Drawing& d, std::uint16_t code, double value) {
  check_kind(d, code, ValueKind::Real);
  emit_value_group(d.output, code, ValueKind::Real, &value);
}

void writer::write_group_int16(Drawing& d, std::uint16_t code, std::int16_t value) {
  check_kind(d, code, ValueKind::Integer);
  emit_value_group(d.output, code, ValueKind::Integer, &value);
}

void writer::write_group_int32(Drawing& d, std::uint16_t code, std::int32_t value) {
  check_kind(d, code, ValueKind::Integer32);
  emit_value_group(d.output, code, ValueKind::Integer32, &value);
}

void writer::write_group_int64(Drawing& d, std::uint16_t code, std::int64_t value) {
  check_kind(d, code, ValueKind::Integer64);
  emit_value_group(d.output, code, ValueKind::Integer64, &value);
}

void writer::write_group_bool(Drawing& d, std::uint16_t code, bool value) {
  check_kind(d, code, ValueKind::Boolean);
  // The emitter is handed one byte holding exactly 0 or 1, whatever size the platform gives bool.
  const std::uint8_t byte = value ? 1 : 0;
  emit_value_group(d.output, code, ValueKind::Boolean, &byte);
}

void writer::write_group_bytes(Drawing& d, std::uint16_t code, std::string_view bytes) {
  check_kind(d, code, ValueKind::Chunk);
  emit_chunk_group(d.output, code, bytes);
}

void write_group(std::uint16_t code, const void* value) { write_group(default_drawing(), code, value); }
void write_group_string(std::uint16_t code, std::string_view text) { write_group_string(default_drawing(), code, text); }
void write_group_real(std::uint16_t code, double value) { write_group_real(default_drawing(), code, value); }
void write_group_int16(std::uint16_t code, std::int16_t value) { write_group_int16(default_drawing(), code, value); }
void write_group_int32(std::uint16_t code, std::int32_t value) { write_group_int32(default_drawing(), code, value); }
void write_group_int64(std::uint16_t code, std::int64_t value) { write_group_int64(default_drawing(), code, value); }
void write_group_bool(std::uint16_t code, bool value) { write_group_bool(default_drawing(), code, value); }
void write_group_bytes(std::uint16_t code, std::string_view bytes) { write_group_bytes(default_drawing(), code, bytes); }

// Goes through write_group, so a structured drawing checks and tracks this group like one the
// program writes itself.
void writer::begin_section(Drawing& d) { write_group(d, 0, "SECTION"); }
void begin_section() { begin_section(default_drawing()); }
