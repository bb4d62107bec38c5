// The add operations when storage runs out: each allocation they make is failed in turn, and
// every one of them must end in that operation's report, with the list left as it was.
//
// This executable replaces the global allocation functions, so it holds these cases alone.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <new>
#include <string>

#include "reports/fatal_report.h"
#include "writer/drawing_writer.h"
#include "writer/tables/table_records.h"
#include "writer/tables/tables_section.h"

namespace {

// -1: no allocation fails; n >= 0: the allocation n further on fails, and only that one.
long allocations_until_failure = -1;
long allocations_made = 0;

void* allocate(std::size_t size) {
  ++allocations_made;
  if (allocations_until_failure == 0) {
    allocations_until_failure = -1;
    throw std::bad_alloc();
  }
  if (allocations_until_failure > 0) --allocations_until_failure;
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }

namespace {


struct AddCase {
  const char* operation;
  std::function<void()> add;
  std::function<std::size_t()> list_size;
  std::function<void()> empty_list;  // releases the list's storage, so the next add needs room
  std::string message;
  std::int16_t code;
};

// Long enough that every copy of them needs storage of its own.
const std::string LONG_NAME(100, 'n');
const std::string LONG_TEXT(200, 't');
// Built before any allocation is failed, so that only the operations' own allocations fail.
const LinetypeDefinition LINETYPE{.name = LONG_NAME, .description = LONG_TEXT, .count = 2};
const StyleDefinition STYLE{.name = LONG_NAME, .font = LONG_TEXT, .big_font = LONG_TEXT};
const ViewEntry VIEW{.name = LONG_NAME};

TEST(TableRecordsOutOfStorage, EveryFailedAllocationEndsInTheOperationsReport) {
  const AddCase cases[] = {
      {"add_layer", [] { add_layer(LONG_NAME, 0, 7, LONG_TEXT); },
       [] { return layer_list.size(); }, [] { std::vector<LayerEntry>().swap(layer_list); },
       "Can't make layer node", 1},
      {"add_linetype",
       [] { add_linetype(LINETYPE); },
       [] { return linetype_list.size(); },
       [] { std::vector<LinetypeEntry>().swap(linetype_list); }, "Can't make linetype node", 2},
      {"add_style",
       [] { add_style(STYLE); },
       [] { return style_list.size(); }, [] { std::vector<StyleEntry>().swap(style_list); },
       "Can't make style node", 3},
      {"add_view", [] { add_view(VIEW); }, [] { return view_list.size(); },
       [] { std::vector<ViewEntry>().swap(view_list); }, "Can't make view node", 6},
  };
  set_writer_failure_mode(FailureMode::Throw);
  for (const AddCase& c : cases) {
    SCOPED_TRACE(c.operation);
    c.empty_list();
    long failures = 0;
    for (long failing = 0;; ++failing) {
      SCOPED_TRACE("allocation " + std::to_string(failing));
      allocations_made = 0;
      allocations_until_failure = failing;
      bool reported = false;
      try {
        c.add();
      } catch (const ReportedFailure& caught) {
        reported = true;
        EXPECT_TRUE(caught.report().plain);
        EXPECT_EQ(caught.report().message, c.message);
        EXPECT_EQ(caught.report().code, c.code);
      }
      const bool failed_one = allocations_until_failure == -1 && allocations_made > failing;
      allocations_until_failure = -1;
      if (!failed_one) {
        // Every allocation the add makes has been failed once; this time it succeeded.
        EXPECT_FALSE(reported);
        EXPECT_EQ(c.list_size(), 1u);
        break;
      }
      EXPECT_TRUE(reported);
      EXPECT_EQ(c.list_size(), 0u);
      ++failures;
      c.empty_list();
    }
    // The entry's room in the list and the copies of its strings each need storage.
    EXPECT_GE(failures, 2);
  }
  set_writer_failure_mode(FailureMode::EndProcess);
}

}  // namespace
