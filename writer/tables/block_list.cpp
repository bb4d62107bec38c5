/*
 * Keeps the block names of a drawing. add_block looks a name up through find_block, which compares
 * with same_drawing_name, and appends it only when nothing matches, so "Door" after "DOOR" adds
 * nothing.
 */
#include "writer/tables/block_list.h"

#include <new>

#include "reports/fatal_report.h"
#include "writer/records/drawing_internals.h"

using namespace writer;

std::vector<BlockEntry>& block_list = default_drawing().tables.blocks;

namespace {

char folded(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

bool same_drawing_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (folded(a[i]) != folded(b[i])) return false;
  }
  return true;
}

// The pointer leads into the vector itself: a later add_block may move the entries and leave it
// dangling.
BlockEntry* find_block(TableLists& tables, std::string_view name) {
  for (BlockEntry& block : tables.blocks) {
    if (same_drawing_name(block.name, name)) return &block;
  }
  return nullptr;
}

void writer::add_block(Drawing& d, std::string_view name) {
  if (find_block(d.tables, name) != nullptr) return;
  try {
    d.tables.blocks.push_back(BlockEntry{std::string(name), 0, false});
  } catch (const std::bad_alloc&) {
    fatal_error_plain(d.output.failures, "Can't make block node", NO_BLOCK_NODE);
  }
}

void add_block(std::string_view name) { add_block(default_drawing(), name); }
