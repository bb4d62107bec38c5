#include "writer/tables/block_list.h"

#include <new>

#include "reports/fatal_report.h"
#include "writer/output/writer_failures.h"

std::vector<BlockEntry> block_list;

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

BlockEntry* find_block(std::string_view name) {
  for (BlockEntry& block : block_list) {
    if (same_drawing_name(block.name, name)) return &block;
  }
  return nullptr;
}

void add_block(std::string_view name) {
  if (find_block(name) != nullptr) return;
  try {
    block_list.push_back(BlockEntry{std::string(name), 0, false});
  } catch (const std::bad_alloc&) {
    fatal_error_plain(writer_failures(), "Can't make block node", 7);
  }
}
