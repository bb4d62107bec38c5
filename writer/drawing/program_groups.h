#pragma once
// The groups a program writes itself: its own sections and whatever the writer has no
// operation for (extended data, an object of its own).
//
// A release-10 drawing takes codes 0 to 255, each value of the kind the code-range rule gives
// it: a String for 0-9, a Real for 10-59 and 210-255, a 16-bit Integer for 60-209. A drawing
// of R2000 or later takes codes up to 65535, each value of the kind the later releases' value
// table gives it (convert/release_forms/group_encoding.h): 32- and 64-bit integers, booleans
// and binary data among them. A value of another kind than its code holds, or a code beyond a
// release-10 drawing's, is refused with the plain report "Group code <code> has another kind
// of value in an R2000 drawing" (or "... has no value in a release-10 drawing"), code 47,
// before anything of the group is written.
//
// In a later drawing the section groups that the program writes (0 "SECTION", the 2 naming
// it, 0 "ENDSEC", 0 "EOF") are held to the drawing's structure
// (writer/structure/drawing_structure.h); the BLOCKS section opens with the model and paper
// space blocks, which the writer puts there.

#include <cstdint>
#include <string_view>

#include "writer/records/drawing.h"

// `value` points at storage of the code's kind: a NUL-terminated string, a double, an int16_t
// (and, for the later codes above 255, an int32_t, int64_t or a one-byte boolean). A code of
// 0-255 keeps the code-range rule's storage in every release, so a code whose value the later
// table reads as another kind (80-169, 180-209, 240-255) is refused there; the typed forms
// below write those.
void write_group(std::uint16_t code, const void* value);

// The same, with the value's kind said by the call.
void write_group_string(std::uint16_t code, std::string_view text);
void write_group_real(std::uint16_t code, double value);
void write_group_int16(std::uint16_t code, std::int16_t value);
void write_group_int32(std::uint16_t code, std::int32_t value);
void write_group_int64(std::uint16_t code, std::int64_t value);
void write_group_bool(std::uint16_t code, bool value);
void write_group_bytes(std::uint16_t code, std::string_view bytes);

// The group 0 "SECTION". A section goes on with a group 2 naming it and ends with 0 "ENDSEC".
void begin_section();

// The same operations on a drawing of the program's own.
namespace writer {
void write_group(Drawing& drawing, std::uint16_t code, const void* value);
void write_group_string(Drawing& drawing, std::uint16_t code, std::string_view text);
void write_group_real(Drawing& drawing, std::uint16_t code, double value);
void write_group_int16(Drawing& drawing, std::uint16_t code, std::int16_t value);
void write_group_int32(Drawing& drawing, std::uint16_t code, std::int32_t value);
void write_group_int64(Drawing& drawing, std::uint16_t code, std::int64_t value);
void write_group_bool(Drawing& drawing, std::uint16_t code, bool value);
void write_group_bytes(Drawing& drawing, std::uint16_t code, std::string_view bytes);
void begin_section(Drawing& drawing);
}  // namespace writer
