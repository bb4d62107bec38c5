/* The codes a report carries, one table per family, each code beside the name it is raised by,
 * its form (FULL: with a position line and the system's text; PLAIN: the line alone) and its
 * message (the fixed part; a name or a text follows where the message ends in " : "). The
 * codes of kestrel, ospreys and the writer's output are the programs' own, and recur by area:
 * kestrel's 14 is not ospreys' 14, and the writer's full 1 to 3 are not its plain 1 to 3. The
 * project's own additions are unique among every code their caller can meet.
 *
 * C sees them as enum dxf_code (DXF_CODE_ and the name), C++ also as constants in namespace
 * dxfconvert. */
#ifndef DXFCONVERT_REPORT_CODES_H
#define DXFCONVERT_REPORT_CODES_H

/* Both conversions. */
#define DXF_CONVERSION_CODES(X)                                                                        \
  X(VALUE_NOT_KEPT, 1, PLAIN, "") /* no room for a group's value (kestrel: a long one from a pipe) */ \
  X(NO_STORAGE, 4, PLAIN, "")     /* no memory for the conversion's buffers, or it ran out */

/* ASCII to binary (kestrel). */
#define DXF_KESTREL_CODES(X)                                         \
  X(ASCII_CODE_LINE_UNREADABLE, 9, FULL, "Unable to read ascii dxf.")      \
  X(ASCII_VALUE_0_9_UNREADABLE, 10, FULL, "Unable to read ascii dxf.")     \
  X(ASCII_VALUE_10_59_UNREADABLE, 11, FULL, "Unable to read ascii dxf.")   \
  X(ASCII_VALUE_60_209_UNREADABLE, 12, FULL, "Unable to read ascii dxf.")  \
  X(ASCII_VALUE_210_255_UNREADABLE, 13, FULL, "Unable to read ascii dxf.") \
  X(ASCII_HEX_INVALID, 14, FULL, "Invalid hex data in ascii dxf.")         \
  X(BINARY_OUTPUT_NOT_OPENED, 27, FULL, "Unable to open file : ")          \
  X(ASCII_INPUT_NOT_OPENED, 28, FULL, "Unable to open file : ")            \
  X(BINARY_CODE_NOT_WRITTEN, 29, FULL, "Unable to write dxf.")             \
  X(BINARY_VALUE_NOT_WRITTEN, 30, FULL, "Unable to write dxf.")

/* Binary to ASCII (ospreys). */
#define DXF_OSPREYS_CODES(X)                                        \
  X(BINARY_INPUT_UNREADABLE, 5, FULL, "Unable to read binary dxf.")  \
  X(BINARY_SENTINEL_MISSING, 6, FULL, "Not a valid binary dxf.")     \
  X(BINARY_STRING_UNREADABLE, 7, FULL, "Unable to read binary dxf.") \
  X(BINARY_VALUE_UNREADABLE, 8, FULL, "Unable to read binary dxf.")  \
  X(BINARY_INPUT_NOT_OPENED, 14, FULL, "Unable to open file : ")     \
  X(ASCII_OUTPUT_NOT_OPENED, 15, FULL, "Unable to open file : ")     \
  X(ASCII_CODE_LINE_NOT_WRITTEN, 16, FULL, "Unable to flush buffer") \
  X(ASCII_VALUE_LINE_NOT_WRITTEN, 17, FULL, "Unable to flush buffer")

/* The library's conversions (C++, C, Python, the batch) and the npm package. */
#define DXF_LIBRARY_CODES(X)                                                           \
  X(SAME_FILE_REFUSED, 61, PLAIN, "To Dangerous to attempt change into same filename!") \
  X(NOT_A_RELEASE, 50, PLAIN, "Not a release : ")                                        \
  X(NO_MEMORY_IN_WEBASSEMBLY, 51, FULL, "Not enough memory for the drawing.") /* or "... the converted drawing." */

/* The batch program dxfconvert and convert_tree (beside the refusal, 41). */
#define DXF_BATCH_CODES(X)                                                  \
  X(FOLDER_UNREADABLE, 60, FULL, "Unable to read folder : ")                 \
  X(SHARED_OUTPUT, 62, FULL, "Output taken by an earlier input : ")          \
  X(FOLDER_NOT_MADE, 63, FULL, "Unable to create folder : ")                 \
  X(TEMPORARY_NOT_MADE, 64, FULL, "Unable to create a file beside : ")       \
  X(NOT_RENAMED, 65, FULL, "Unable to rename a finished file to : ")         \
  X(NOT_OPENED, 66, FULL, "Unable to open for writing : ")

/* The drawing writer: its output (full), its records and its drawing's structure (plain). */
#define DXF_WRITER_CODES(X)                                                                              \
  X(WRITER_NOT_OPENED, 1, FULL, "Can't open file for writing : ")                                        \
  X(WRITER_HEADER_NOT_WRITTEN, 2, FULL, "Unable to write header to file")                                \
  X(WRITER_CODE_NOT_WRITTEN, 3, FULL, "Error writing binary dxf file.") /* "ascii" in an ASCII drawing */ \
  X(WRITER_VALUE_NOT_WRITTEN, 4, FULL, "Error writing binary dxf file.")                                 \
  X(NO_LAYER_NODE, 1, PLAIN, "Can't make layer node")                                                    \
  X(NO_LINETYPE_NODE, 2, PLAIN, "Can't make linetype node")                                              \
  X(NO_STYLE_NODE, 3, PLAIN, "Can't make style node")                                                    \
  X(TOO_MANY_DASHES, 5, PLAIN, "Too many dash elements in linetype : ")                                  \
  X(NO_VIEW_NODE, 6, PLAIN, "Can't make view node")                                                      \
  X(NO_BLOCK_NODE, 7, PLAIN, "Can't make block node")                                                    \
  X(UNKNOWN_HEADER_VARIABLE, 40, PLAIN, "Unknown header variable : ")                                    \
  X(WRONG_HEADER_VARIABLE_KIND, 41, PLAIN, "Header variable NAME holds KIND, not KIND")                  \
  X(RELEASE_NOT_COMPOSED, 42, PLAIN, "Can't compose a drawing of release RELEASE")                       \
  X(BLOCK_NOT_NAMED, 43, PLAIN, "Block not named before the tables : ")                                  \
  X(ENTITY_OUTSIDE_SECTION, 44, PLAIN, "TYPE outside a block and the ENTITIES section")                  \
  X(SEQUENCE_OUT_OF_ORDER, 45, PLAIN, "VERTEX outside a POLYLINE")                                       \
  X(SECTIONS_OUT_OF_ORDER, 46, PLAIN, "ENTITIES section before the BLOCKS section")                      \
  X(GROUP_OF_ANOTHER_KIND, 47, PLAIN, "Group code CODE has another kind of value")

#define DXF_EVERY_CODE(X) \
  DXF_CONVERSION_CODES(X) DXF_KESTREL_CODES(X) DXF_OSPREYS_CODES(X) DXF_LIBRARY_CODES(X) DXF_BATCH_CODES(X) DXF_WRITER_CODES(X)

#define DXF_CODE_ENUMERATOR(name, code, form, message) DXF_CODE_##name = code,
typedef enum dxf_code { DXF_EVERY_CODE(DXF_CODE_ENUMERATOR) DXF_CODE_NONE = 0 } dxf_code;
#undef DXF_CODE_ENUMERATOR

// Plain constexpr, not inline: a C++ program of any standard from C++11 on may include the C header.
#ifdef __cplusplus
#include <cstdint>

namespace dxfconvert {
#define DXF_CODE_CONSTANT(name, code, form, message) constexpr std::int16_t name = code;
DXF_EVERY_CODE(DXF_CODE_CONSTANT)
#undef DXF_CODE_CONSTANT
}  // namespace dxfconvert
#endif

#endif
