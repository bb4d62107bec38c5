#pragma once
// What a drawing of R2000 or later adds to the groups of release 10: every table, record,
// entity and object has a handle and an owner, blocks have records in the tables, and the
// sections come in a fixed order. Each writer asks the drawing's release row
// (writer/records/release_table.h) whether the release is structured, and adds these groups
// itself where it is; what they track is held in one record of the drawing, its
// DrawingStructureState, which a release-10 drawing never looks at.
//
// The structure of a later drawing, as the writer holds a program to it:
//   HEADER (write_header_section), CLASSES (written with the header), TABLES
//   (write_tables_section), BLOCKS (the program's: begin_section and 2 "BLOCKS"; the writer
//   puts the model and paper space blocks first), ENTITIES (the program's), and end_drawing,
//   which writes OBJECTS and the group 0 "EOF".
// Misuse ends the process with a plain report:
//   43 "Block not named before the tables : " and the name
//                          write_block or write_insert of a block that add_block did not name
//   44 "<TYPE> outside a block and the ENTITIES section"
//                          an entity, or BLOCK outside the BLOCKS section
//   45 a sequence out of order: a VERTEX outside a polyline, an entity among a polyline's
//      vertices or an insert's attributes, a SEQEND with nothing to end, a BLOCK inside a
//      block, an ENDBLK outside one, a block defined twice or named and never defined, a
//      section or the drawing ending inside a block or a sequence
//   46 sections out of order: BLOCKS before TABLES, ENTITIES before BLOCKS, a section opened
//      inside another, an OBJECTS section or a 0 "EOF" written by the program
// Each report names what was met and what was expected.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "writer/records/drawing_internals.h"
#include "writer/records/structure_record.h"

// A new drawing: release 10, nothing written. Opening the drawing calls it; the block list
// keeps its names but none counts as defined.
void reset_drawing_structure(Drawing& drawing);

// Called around a String group that the program writes in a later drawing: the check before
// it is written (a report of section order), and what follows once it is; true when it opened
// the BLOCKS section, which holds the model and paper space blocks first.
void check_section_group(Drawing& drawing, std::uint8_t code, std::string_view text);
bool follow_section_group(Drawing& drawing, std::uint8_t code, std::string_view text);

// The owner of an entity of `type` about to be written (reports 44, 45 when it has none).
std::uint64_t entity_owner(Drawing& drawing, std::string_view type);

// A POLYLINE or an INSERT with attributes has been written (its handle was the last taken):
// its VERTEX or ATTRIB entities follow, then a SEQEND.
// Nothing in a release-10 drawing.
void open_sequence(Drawing& drawing, OpenSequence sequence, std::int16_t vertex_flags,
                   const char* vertex_subclass = nullptr);

// SEQEND: the owner of the sequence it ends (report 45 when none is open).
std::uint64_t close_sequence(Drawing& drawing);

// BLOCK and ENDBLK: the record of the block (reports 43, 44, 45).
std::uint64_t begin_block_definition(Drawing& drawing, std::string_view name);
std::uint64_t end_block_definition(Drawing& drawing);

// The record of a named block for an INSERT (report 43).
void check_block_named(Drawing& drawing, std::string_view name);

// What an entity of a structured release holds after its 0: 5 its handle, 330 its owner,
// 100 "AcDbEntity".
void write_entity_identity(Drawing& drawing, std::uint64_t handle, std::uint64_t owner);

// 100 and `name` where the release is structured; nothing in release 10 or for no name.
void write_subclass_if_structured(Drawing& drawing, const char* name);
