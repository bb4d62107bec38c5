// The table record lists and the TABLES section, written to a real file and read back.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "reports/fatal_report.h"
#include "tests/support/temp_dir.h"
#include "tests/writer_tables/drawing_groups.h"
#include "writer/drawing_writer.h"
#include "writer/tables/table_records.h"
#include "writer/tables/tables_section.h"

namespace {


// Each case starts from empty lists and default viewport settings, and reads back what the
// writers it runs put into a file of its own.
class TablesTest : public ::testing::Test {
 protected:
  // The lists and the viewport settings are globals that outlive a test object, so whatever one
  // case adds would turn up in the next case's tables if it were not cleared here. Throw mode
  // turns a reported failure into a ReportedFailure exception that a case can catch.
  void SetUp() override {
    layer_list.clear();
    linetype_list.clear();
    style_list.clear();
    view_list.clear();
    ActiveViewportSettings = {};
    set_writer_failure_mode(FailureMode::Throw);
  }
  // GoogleTest runs this after a failed fatal assertion too, so the failure mode is put back
  // however the case ends.
  void TearDown() override { set_writer_failure_mode(FailureMode::EndProcess); }

  // Runs `write` between open and close and decodes the result. No sentinel is written, so
  // decoding starts at the first byte. The file is closed before it is read, so that the groups
  // are all in it. Repeated calls in one case reuse the same path with mode 0, and each result is
  // expected to hold only the groups of its own call.
  std::vector<Group> written_by(const std::function<void()>& write) {
    const std::string path = dir_.file("tables.bin");
    open_output(path.c_str(), 0);
    write();
    close_output();
    return decode_groups(read_file(path));
  }

  // GoogleTest builds a new fixture object for each case, so each case gets a directory of its
  // own.
  TempDir dir_;
};

std::vector<Group> concat(std::initializer_list<std::vector<Group>> parts) {
  std::vector<Group> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The VPORT table around the groups that come from the settings (12 to 78).
std::vector<Group> vport_table(const std::vector<Group>& settings) {
  // The first 70 is the count at the table's head, the second the flags of the *ACTIVE entry. The
  // corners 10/20 and 11/21 are constants here, not taken from the settings.
  return concat({{S(0, "TABLE"), S(2, "VPORT"), I(70, 1), S(0, "VPORT"), S(2, "*ACTIVE"), I(70, 1),
                  R(10, 0.0), R(20, 0.0), R(11, 1.0), R(21, 1.0)},
                 settings,
                 {S(0, "ENDTAB")}});
}

// What SetUp's value-initialised settings must produce. The defaults are not all zero: the
// spacings (14 to 25), the view direction's z (36), 72 and 73 have other values.
const std::vector<Group> DEFAULT_VIEWPORT_GROUPS = {
    R(12, 0.0), R(22, 0.0), R(13, 0.0), R(23, 0.0), R(14, 1.0), R(24, 1.0), R(15, 1.0),
    R(25, 1.0), R(16, 0.0), R(26, 0.0), R(36, 1.0), R(17, 0.0), R(27, 0.0), R(37, 0.0),
    R(40, 0.0), R(41, 0.0), R(42, 0.0), R(43, 0.0), R(44, 0.0), R(50, 0.0), R(51, 0.0),
    I(71, 0),   I(72, 20000), I(73, 1), I(74, 0), I(75, 0), I(76, 0), I(77, 0), I(78, 0)};

// The groups of one table, from its 0 "TABLE" to its 0 "ENDTAB"; empty when it is not there.
std::vector<Group> table_named(const std::vector<Group>& groups, const std::string& name) {
  // Writing the bound as i + 1 < size keeps groups[i + 1] in range and also covers an empty
  // vector, where size() - 1 would wrap around to a huge number.
  for (std::size_t i = 0; i + 1 < groups.size(); ++i) {
    if (groups[i] == S(0, "TABLE") && groups[i + 1] == S(2, name)) {
      std::size_t end = i;
      while (end < groups.size() && !(groups[end] == S(0, "ENDTAB"))) ++end;
      // With TABLE at index 2 and ENDTAB at 10 this copies indices 2 to 10, nine groups. If no
      // ENDTAB follows, `end` stops at size() and the min keeps the upper iterator from going past
      // the end.
      return {groups.begin() + static_cast<std::ptrdiff_t>(i),
              groups.begin() + static_cast<std::ptrdiff_t>(std::min(end + 1, groups.size()))};
    }
  }
  // Callers that index the result with at() then get an out_of_range exception, which GoogleTest
  // reports as a failure of the case.
  return {};
}

// The names of the tables in the order they appear.
std::vector<std::string> table_names(const std::vector<Group>& groups) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i + 1 < groups.size(); ++i) {
    // Relies on the name following its 0 "TABLE" directly; text_of throws if that group does not
    // hold a string.
    if (groups[i] == S(0, "TABLE")) names.push_back(text_of(groups[i + 1]));
  }
  return names;
}

TEST_F(TablesTest, EmptyListsGiveTheViewportTableAlone) {
  // The viewport entry comes from the settings and not from a list, so its table is there, with
  // count 1, even when the lists are empty.
  EXPECT_EQ(written_by(write_tables_section),
            concat({{S(0, "SECTION"), S(2, "TABLES")},
                    vport_table(DEFAULT_VIEWPORT_GROUPS),
                    {S(0, "ENDSEC")}}));
}

TEST_F(TablesTest, ListTableOfAnEmptyListWritesNothing) {
  const std::pair<const char*, void (*)()> writers[] = {{"STYLE", write_style_table},
                                                        {"LTYPE", write_linetype_table},
                                                        {"LAYER", write_layer_table},
                                                        {"VIEW", write_view_table}};
  for (const auto& [name, write] : writers) {
    // Not even a TABLE and ENDTAB pair with a count of 0 may appear.
    EXPECT_EQ(written_by(write), std::vector<Group>{}) << name;
  }
}

// Every setting with a value of its own, so that a field written under another field's group
// or out of order shows.
TEST_F(TablesTest, ViewportTableCarriesEverySettingUnderItsGroup) {
  // A reference, so the assignments below change the global settings that write_vport_table reads.
  // The values ending in .5 are exact in binary, so they can be compared for equality after the
  // round trip; the -29 shows that a negative integer keeps its sign.
  ActiveViewportSettingsState& v = ActiveViewportSettings;
  v.view_center_x = 1.5;
  v.view_center_y = 2.5;
  v.snap_base_x = 3.5;
  v.snap_base_y = 4.5;
  v.snap_spacing_x = 5.5;
  v.snap_spacing_y = 6.5;
  v.grid_spacing_x = 7.5;
  v.grid_spacing_y = 8.5;
  v.view_direction_x = 9.5;
  v.view_direction_y = 10.5;
  v.view_direction_z = 11.5;
  v.view_target_x = 12.5;
  v.view_target_y = 13.5;
  v.view_target_z = 14.5;
  v.view_height = 15.5;
  v.aspect_ratio = 16.5;
  v.lens_length = 17.5;
  v.front_clip = 18.5;
  v.back_clip = 19.5;
  v.snap_rotation = 20.5;
  v.view_twist = 21.5;
  v.view_mode = 22;
  v.circle_zoom = 23;
  v.fast_zoom = 24;
  v.ucs_icon = 25;
  v.snap_on = 26;
  v.grid_on = 27;
  v.snap_style = 28;
  v.snap_isopair = -29;
  EXPECT_EQ(written_by(write_vport_table),
            vport_table({R(12, 1.5),  R(22, 2.5),  R(13, 3.5),  R(23, 4.5),  R(14, 5.5),
                         R(24, 6.5),  R(15, 7.5),  R(25, 8.5),  R(16, 9.5),  R(26, 10.5),
                         R(36, 11.5), R(17, 12.5), R(27, 13.5), R(37, 14.5), R(40, 15.5),
                         R(41, 16.5), R(42, 17.5), R(43, 18.5), R(44, 19.5), R(50, 20.5),
                         R(51, 21.5), I(71, 22),   I(72, 23),   I(73, 24),   I(74, 25),
                         I(75, 26),   I(76, 27),   I(77, 28),   I(78, -29)}));
}

TEST_F(TablesTest, OneLayerAfterTheViewportTable) {
  // No linetype DASHED is in the list: the name is written as given, without a lookup. The empty
  // STYLE and LTYPE lists leave no trace between VPORT and LAYER.
  add_layer("0", 0, 7, "DASHED");
  EXPECT_EQ(written_by(write_tables_section),
            concat({{S(0, "SECTION"), S(2, "TABLES")},
                    vport_table(DEFAULT_VIEWPORT_GROUPS),
                    {S(0, "TABLE"), S(2, "LAYER"), I(70, 1), S(0, "LAYER"), S(2, "0"), I(70, 0),
                     I(62, 7), S(6, "DASHED"), S(0, "ENDTAB")},
                    {S(0, "ENDSEC")}}));
}

TEST_F(TablesTest, PredefinedDashedLinetypeEntry) {
  add_linetype(DEFAULT_LINETYPES[0]);
  // 72 carries the alignment letter 'A' as its character code, 65. 73 is the number of elements,
  // 40 the pattern's length with gaps counted as positive (0.5 + 0.25 = 0.75), and one 49 follows
  // for each element with its sign kept.
  EXPECT_EQ(written_by(write_linetype_table),
            (std::vector<Group>{S(0, "TABLE"), S(2, "LTYPE"), I(70, 1), S(0, "LTYPE"),
                                S(2, "DASHED"), I(70, 64),
                                S(3, "__ __ __ __ __ __ __ __ __ __ __ __ __ __ __"), I(72, 65),
                                I(73, 2), R(40, 0.75), R(49, 0.5), R(49, -0.25),
                                S(0, "ENDTAB")}));
}

TEST_F(TablesTest, StyleEntryGroups) {
  add_style({.flags = 4, .name = "NOTES", .height = 2.5, .width_factor = 0.8,
             .oblique_angle = 15.0, .generation_flags = 2, .last_height = 0.2,
             .font = "romans", .big_font = "bigfont"});
  // The entry was added with flags 4 and is written with 68, because the writer sets bit 64 in it.
  EXPECT_EQ(written_by(write_style_table),
            (std::vector<Group>{S(0, "TABLE"), S(2, "STYLE"), I(70, 1), S(0, "STYLE"),
                                S(2, "NOTES"), I(70, 4 | 64), R(40, 2.5), R(41, 0.8),
                                R(50, 15.0), I(71, 2), R(42, 0.2), S(3, "romans"),
                                S(4, "bigfont"), S(0, "ENDTAB")}));
}

TEST_F(TablesTest, ViewEntryGroupsAndTheSectionLeavesViewsOut) {
  add_view({.flags = 3, .name = "FRONT", .height = 10.0, .center_x = 1.0, .center_y = 2.0,
            .width = 20.0, .direction_x = 0.5, .direction_y = -0.5, .direction_z = 1.0});
  EXPECT_EQ(written_by(write_view_table),
            (std::vector<Group>{S(0, "TABLE"), S(2, "VIEW"), I(70, 1), S(0, "VIEW"),
                                S(2, "FRONT"), I(70, 3), R(40, 10.0), R(10, 1.0), R(20, 2.0),
                                R(41, 20.0), R(11, 0.5), R(21, -0.5), R(31, 1.0),
                                S(0, "ENDTAB")}));
  // The view is still in its list at this point, yet the section holds VPORT alone: views are
  // written only by a direct call of write_view_table.
  EXPECT_EQ(table_names(written_by(write_tables_section)), std::vector<std::string>{"VPORT"});
}

// The referenced bit goes into the stored STYLE and LTYPE entries before their 70 is written;
// LAYER and VIEW flags are written as they are.
TEST_F(TablesTest, ReferencedBitIsSetInStylesAndLinetypesAndKept) {
  add_style({.flags = 0, .name = "S"});
  // A copy, so that changing the flags leaves the shared predefined entry alone. Starting from 1
  // shows that the referenced bit is joined to the flags already there: 1 | 64 = 65.
  LinetypeDefinition dotted = DEFAULT_LINETYPES[4];
  dotted.flags = 1;
  add_linetype(dotted);
  add_layer("L", 2, 1, "");
  add_view({.flags = 5, .name = "V"});

  // Index 5 is the first entry's 70: before it come 0 "TABLE", the table name, the count, the
  // entry's 0 group and the entry's name.
  auto flags_in = [](const std::vector<Group>& table) { return integer_of(table.at(5)); };
  // The second pass writes entries that already carry the bit. Setting it again must change
  // nothing; adding 64 instead would give 128 and 129.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "first write" : "second write");
    std::vector<Group> groups = written_by([] {
      write_tables_section();
      write_view_table();
    });
    EXPECT_EQ(flags_in(table_named(groups, "STYLE")), 64);
    EXPECT_EQ(flags_in(table_named(groups, "LTYPE")), 65);
    EXPECT_EQ(flags_in(table_named(groups, "LAYER")), 2);
    EXPECT_EQ(flags_in(table_named(groups, "VIEW")), 5);
    // The lists themselves are checked too, since the bit is kept in the stored entry and not just
    // put into the output.
    EXPECT_EQ(style_list.at(0).flags, 64);
    EXPECT_EQ(linetype_list.at(0).flags, 65);
    EXPECT_EQ(layer_list.at(0).flags, 2);
    EXPECT_EQ(view_list.at(0).flags, 5);
  }
}

// Adds in the reverse of the table order, and interleaved, with repeated names: the tables still
// come VPORT, STYLE, LTYPE, LAYER, each headed by its count and holding its entries as added.
TEST_F(TablesTest, TablesComeInFixedOrderWithCountsAndEntriesAsAdded) {
  add_layer("0", 0, 7, "CONTINUOUS");
  add_linetype(DEFAULT_LINETYPES[2]);
  add_layer("WALLS", 0, 1, "CENTER");
  add_style({.name = "STANDARD", .font = "txt"});
  add_layer("0", 1, 2, "");
  add_linetype(DEFAULT_LINETYPES[1]);

  std::vector<Group> groups = written_by(write_tables_section);
  EXPECT_EQ(table_names(groups), (std::vector<std::string>{"VPORT", "STYLE", "LTYPE", "LAYER"}));

  struct Expected {
    std::string table;
    std::vector<std::string> names;
  };
  const Expected expected[] = {{"STYLE", {"STANDARD"}},
                               {"LTYPE", {"CENTER", "HIDDEN"}},
                               {"LAYER", {"0", "WALLS", "0"}}};
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.table);
    std::vector<Group> table = table_named(groups, e.table);
    ASSERT_GE(table.size(), 3u);
    // Index 2 is the count at the table's head. LAYER must say 3, as the repeated name "0" makes
    // an entry of its own and does not replace the first.
    EXPECT_EQ(table[2], I(70, static_cast<std::int16_t>(e.names.size())));
    std::vector<std::string> names;
    for (std::size_t i = 0; i + 1 < table.size(); ++i) {
      // The table's own name stands in a group 2, so looking for it in a group 0 finds the entries
      // alone.
      if (table[i] == S(0, e.table)) names.push_back(text_of(table[i + 1]));
    }
    EXPECT_EQ(names, e.names);
  }
  const std::vector<Group> layers = table_named(groups, "LAYER");
  // The last five groups before ENDTAB are the second layer "0", with its own flags and colour.
  // Its empty linetype name is still written, as a 6 with an empty string.
  EXPECT_EQ(std::vector<Group>(layers.end() - 6, layers.end()),
            (std::vector<Group>{S(0, "LAYER"), S(2, "0"), I(70, 1), I(62, 2), S(6, ""),
                                S(0, "ENDTAB")}));
}

TEST_F(TablesTest, LinetypeWithoutElementsWritesItsLengthAlone) {
  // The two elements lie beyond the count of 0 and must not be written. The length 3.5 differs
  // from their sum of 3.0, so it shows that the stored length is written and not one worked out
  // from the elements.
  add_linetype({.flags = 0, .name = "CONTINUOUS", .description = "Solid line", .alignment = 'A',
                .count = 0, .total_length = 3.5, .elements = {1.0, 2.0}});
  const std::vector<Group> table = written_by(write_linetype_table);
  ASSERT_GE(table.size(), 4u);
  EXPECT_EQ(std::vector<Group>(table.end() - 4, table.end()),
            (std::vector<Group>{I(72, 65), I(73, 0), R(40, 3.5), S(0, "ENDTAB")}));
}

TEST_F(TablesTest, EntriesAreCopiesOfWhatWasPassed) {
  LinetypeDefinition linetype = DEFAULT_LINETYPES[0];
  StyleDefinition style{.name = "FIRST", .font = "a"};
  std::string layer_name = "OUTLINE";
  add_linetype(linetype);
  add_style(style);
  add_layer(layer_name, 0, 3, linetype.name);
  // Changes made to the caller's objects after the adds must not reach the lists.
  linetype.name = "CHANGED";
  linetype.elements[0] = 99.0;
  style.name = "CHANGED";
  layer_name = "CHANGED";

  std::vector<Group> groups = written_by(write_tables_section);
  EXPECT_EQ(table_named(groups, "LTYPE").at(4), S(2, "DASHED"));
  // Index 10 is the first 49 of the entry, after the three head groups and the entry's 0, 2, 70,
  // 3, 72, 73 and 40.
  EXPECT_EQ(table_named(groups, "LTYPE").at(10), R(49, 0.5));
  EXPECT_EQ(table_named(groups, "STYLE").at(4), S(2, "FIRST"));
  EXPECT_EQ(table_named(groups, "LAYER").at(4), S(2, "OUTLINE"));
}

TEST_F(TablesTest, PredefinedLinetypesInTableOrderWithConsistentPatterns) {
  const char* const names[] = {"DASHED", "HIDDEN", "CENTER", "PHANTOM", "DOT", "DASHPOT", "BORDER"};
  for (std::size_t i = 0; i < DEFAULT_LINETYPES.size(); ++i) {
    const LinetypeDefinition& d = DEFAULT_LINETYPES[i];
    SCOPED_TRACE(d.name);
    EXPECT_EQ(d.name, names[i]);
    EXPECT_EQ(d.flags, 64);
    EXPECT_EQ(d.alignment, 'A');
    // Fatal, because the loops below index the elements up to this count.
    ASSERT_LE(d.count, MAX_DASH_ELEMENTS);
    double sum = 0.0;
    for (std::size_t k = 0; k < d.count; ++k) sum += std::fabs(d.elements[k]);
    // Gaps are negative, so the length is the sum of absolute values. The comparison allows for
    // the rounding of the repeated additions.
    EXPECT_DOUBLE_EQ(d.total_length, sum);
    // Unused places in the pattern must stay zero.
    for (std::size_t k = d.count; k < MAX_DASH_ELEMENTS; ++k) EXPECT_EQ(d.elements[k], 0.0);
    add_linetype(d);
  }
  EXPECT_EQ(DEFAULT_LINETYPES[4].description, std::string(47, '.'));
  std::vector<Group> table = written_by(write_linetype_table);
  EXPECT_EQ(table.at(2), I(70, 7));
  std::vector<std::string> written;
  for (std::size_t i = 0; i + 1 < table.size(); ++i) {
    if (table[i] == S(0, "LTYPE")) written.push_back(text_of(table[i + 1]));
  }
  EXPECT_EQ(written, std::vector<std::string>(std::begin(names), std::end(names)));
}

// "L17" and the like; appended rather than concatenated, which g++ 12 misreads as an overlap.
std::string numbered(char prefix, int number) {
  std::string text(1, prefix);
  text += std::to_string(number);
  return text;
}

// An append does not walk the list, and many of them keep every entry in its place.
TEST_F(TablesTest, ManyLayersKeepTheirOrderAndContents) {
  // The count is written as a 16-bit integer, so this has to stay at or below 32767.
  constexpr int LAYERS = 20000;
  for (int i = 0; i < LAYERS; ++i) {
    add_layer(numbered('L', i), static_cast<std::int16_t>(i % 5),
              static_cast<std::int16_t>(i % 256), numbered('T', i));
  }
  std::vector<Group> table = written_by(write_layer_table);
  // Three head groups, five for each layer and the ENDTAB: 100004 groups. Being fatal, it also
  // guards the iterator arithmetic in the loop below.
  ASSERT_EQ(table.size(), 3u + 5u * LAYERS + 1u);
  EXPECT_EQ(table[2], I(70, LAYERS));
  for (int i = 0; i < LAYERS; ++i) {
    // Skips the three head groups and the layers before this one: layer 2 starts at 3 + 5 * 2 =
    // 13.
    const std::size_t at = 3 + 5 * static_cast<std::size_t>(i);
    const std::vector<Group> entry(table.begin() + static_cast<std::ptrdiff_t>(at),
                                   table.begin() + static_cast<std::ptrdiff_t>(at + 5));
    // Fatal, so that one shifted entry does not produce thousands of failure messages.
    ASSERT_EQ(entry, (std::vector<Group>{S(0, "LAYER"), S(2, numbered('L', i)),
                                         I(70, static_cast<std::int16_t>(i % 5)),
                                         I(62, static_cast<std::int16_t>(i % 256)),
                                         S(6, numbered('T', i))}))
        << "layer " << i;
  }
}

TEST_F(TablesTest, LinetypeCountAboveTheMaximumIsRefused) {
  add_linetype(DEFAULT_LINETYPES[0]);
  // 255 is the largest value the eight-bit count can carry.
  for (int count : {17, 255}) {
    LinetypeDefinition too_long{.name = "ZIGZAG", .count = static_cast<std::uint8_t>(count)};
    try {
      add_linetype(too_long);
      // Reached only when no exception came; it records the failure and lets the loop go on to the
      // next count.
      ADD_FAILURE() << "count " << count << " was accepted";
    } catch (const ReportedFailure& caught) {
      EXPECT_TRUE(caught.report().plain);
      EXPECT_EQ(caught.report().code, 5);
      EXPECT_EQ(caught.report().message, "Too many dash elements in linetype : ZIGZAG");
    }
  }
  // The refused linetypes must leave the list as it was, with the one entry added before them.
  ASSERT_EQ(linetype_list.size(), 1u);
  EXPECT_EQ(linetype_list[0].name, "DASHED");
}

TEST_F(TablesTest, FullPatternIsWrittenWhole) {
  LinetypeDefinition full{.name = "FULL", .count = MAX_DASH_ELEMENTS};
  std::vector<Group> expected_elements;
  for (std::size_t k = 0; k < MAX_DASH_ELEMENTS; ++k) {
    // Dashes and gaps alternate: 0.5, -0.25, 2.5, -0.25, 4.5 and so on. The dashes all differ, so
    // a lost or moved element shows.
    full.elements[k] = k % 2 == 0 ? 0.5 + static_cast<double>(k) : -0.25;
    expected_elements.push_back(R(49, full.elements[k]));
  }
  add_linetype(full);
  const std::vector<Group> table = written_by(write_linetype_table);
  ASSERT_EQ(table.size(), 10u + MAX_DASH_ELEMENTS + 1u);
  EXPECT_EQ(table[8], I(73, MAX_DASH_ELEMENTS));
  // The ten groups skipped are the three of the head and the seven of the entry before its first
  // 49; the one left off at the end is the ENDTAB.
  EXPECT_EQ(std::vector<Group>(table.begin() + 10, table.end() - 1), expected_elements);
}

// An entry placed in the list without add_linetype cannot send the writer past its pattern.
TEST_F(TablesTest, OversizedCountInTheListIsHeldToThePattern) {
  LinetypeEntry entry;
  entry.name = "FORGED";
  // add_linetype would refuse this count, hence the direct push_back below.
  entry.count = 200;
  entry.elements.fill(0.125);
  linetype_list.push_back(entry);
  const std::vector<Group> table = written_by(write_linetype_table);
  ASSERT_EQ(table.size(), 10u + MAX_DASH_ELEMENTS + 1u);
  // The written count must be held down along with the elements, so that 73 agrees with the number
  // of 49 groups after it.
  EXPECT_EQ(table[8], I(73, MAX_DASH_ELEMENTS));
  EXPECT_EQ(table[10 + MAX_DASH_ELEMENTS - 1], R(49, 0.125));
  EXPECT_EQ(table.back(), S(0, "ENDTAB"));
}

// Names and texts longer than any fixed width are stored and written whole.
TEST_F(TablesTest, LongStringsAreWrittenWhole) {
  const std::string name(300, 'N');
  const std::string text(1000, 't');
  add_layer(name, 0, 1, text);
  add_linetype({.name = name, .description = text, .count = 0});
  // The extra "b" tells the big font from the font, so that a swap of groups 3 and 4 would show.
  add_style({.name = name, .font = text, .big_font = text + "b"});
  std::vector<Group> groups = written_by(write_tables_section);
  EXPECT_EQ(table_named(groups, "LAYER").at(4), S(2, name));
  EXPECT_EQ(table_named(groups, "LAYER").at(7), S(6, text));
  EXPECT_EQ(table_named(groups, "LTYPE").at(4), S(2, name));
  EXPECT_EQ(table_named(groups, "LTYPE").at(6), S(3, text));
  EXPECT_EQ(table_named(groups, "STYLE").at(4), S(2, name));
  // In a STYLE table the font of the first entry is at index 11, after the three head groups and
  // the entry's 0, 2, 70, 40, 41, 50, 71 and 42.
  EXPECT_EQ(table_named(groups, "STYLE").at(11), S(3, text));
  EXPECT_EQ(table_named(groups, "STYLE").at(12), S(4, text + "b"));
}

}  // namespace
