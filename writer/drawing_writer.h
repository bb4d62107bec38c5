#pragma once
// The drawing writer: what a program includes to compose a drawing from its own data.
//
// A drawing is composed in this order: open_output, write_sentinel, write_header_section,
// write_tables_section, then sections of the program's own (begin_section, a group 2 with the
// section's name, the entities, and write_group(0, "ENDSEC")), end_drawing (or, for release
// 10, the group 0 "EOF" through write_group), and close_output. A program that returns from
// main or calls exit without close_output still has every byte of the default drawing written
// out. open_output chooses binary (the default) or ASCII (DrawingEncoding::Ascii), which holds
// the same groups as the binary-to-ASCII conversion writes them.
//
// The release is the header's $ACADVER when the header is written, from the one table of
// writer/records/release_table.h: release 10 for "AC1006" (the default) and any name that
// claims no later release, or R2000, R2004, R2007, R2010, R2013, R2018 for AC1015, AC1018,
// AC1021, AC1024, AC1027, AC1032 (writer/structure/drawing_structure.h: their blocks named
// with add_block before the tables, a BLOCKS section before ENTITIES, end_drawing at the end).
//
// A drawing's state is plain records that the program assigns before it writes, all held by
// one Drawing (writer/records/drawing.h): its header variables (the HEADER section), entity
// properties (layer, color, linetype and thickness of every entity), text and attribute
// defaults, and table lists. The free functions and the names HeaderVariables,
// EntityProperties, TextDefaults, AttributeDefaults, layer_list, ... are the process's default
// drawing; the same operations in namespace writer take a Drawing first, and any number of
// drawings may be composed at once on different threads. Every string in them, and every
// string argument, is a std::string of any length in UTF-8: nothing is shortened and nothing
// can be overrun. The binary encoding ends a string at a NUL, so a string is written up to its
// first NUL.
//
// Every failure ends the process with a report (a message and a code; for failed writes the
// writing position and the system's text for the last error), or is thrown (FailureMode::Throw):
//   1  "Can't open file for writing : " and the name   open_output
//   2  "Unable to write header to file"                 the sentinel cannot be written
//   3  "Error writing binary dxf file."                 a group's code byte cannot be written
//   4  "Error writing binary dxf file."                 a group's value cannot be written
//      (in an ASCII drawing "Error writing ascii dxf file.", for a code line and a value line)
//   40 "Unknown header variable : " and the name        set_header_* with a name of no variable
//   41 "Header variable <name> holds <kind>, not ..."   set_header_* of the wrong kind
//   42 "Can't compose a drawing of release ..."          $ACADVER names a later release not composed
//   47 "Group code <code> has another kind of value ..." a program's group of another kind
// the table lists' own reports (writer/tables/table_records.h), 7 "Can't make block node"
// (writer/tables/block_list.h), and the later releases' structure's 43 to 46
// (writer/structure/drawing_structure.h).

#include "writer/drawing/drawing_files.h"
#include "writer/drawing/program_groups.h"
#include "writer/entities/blocks.h"
#include "writer/entities/entity_properties.h"
#include "writer/entities/inserts.h"
#include "writer/entities/polylines.h"
#include "writer/entities/simple_entities.h"
#include "writer/entities/text_defaults.h"
#include "writer/entities/text_entities.h"
#include "writer/header/header_variables.h"
#include "writer/output/drawing_encoding.h"
#include "writer/records/drawing.h"
#include "writer/structure/drawing_end.h"
#include "writer/tables/block_list.h"
#include "writer/tables/table_records.h"
#include "writer/tables/tables_section.h"
