#pragma once
// The blocks that a composing program will define, named before the TABLES section.
//
// A drawing of a later release holds a record of each block in its BLOCK_RECORD table, which comes before
// the BLOCKS section, so a program names its blocks with add_block before it writes the
// tables, as it registers its layers. A release-10 drawing does not look at the list.
//
// Names compare without regard to case, as a drawing's names do: a name added again adds
// nothing. No storage for a name: fatal_error_plain "Can't make block node", 7.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "writer/records/drawing.h"

// The default drawing's block names, in the order added; empty at program start.
extern std::vector<BlockEntry>& block_list;

void add_block(std::string_view name);

// The entry called `name` (in any case), or none.
BlockEntry* find_block(TableLists& tables, std::string_view name);

// Whether two names are the same name of a drawing: equal but for the case of ASCII letters.
bool same_drawing_name(std::string_view a, std::string_view b);

// The same operations on a drawing of the program's own.
namespace writer {
void add_block(Drawing& drawing, std::string_view name);
}  // namespace writer
