// R2000 drawings composed with the writer: the structure every one holds (sections, tables,
// handles, owners, subclass markers, $HANDSEED), each entity kind's groups, and the reports of
// misuse that only an R2000 drawing has.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/writer/later_groups.h"
#include "tests/writer/writer_fixture.h"

namespace {

// Composes R2000 drawings by calling the writer directly, decodes the bytes back into groups and
// compares those with groups and handles written out by hand. The fixture clears the writer's
// global lists and sets the release; a test then names its layers and blocks, and drawing() runs
// the writer in section order with callbacks filling BLOCKS and ENTITIES. expect_well_formed
// checks handles, owners and section order across a whole drawing, while the tests pin exact
// groups. Misuse is tested through report_of, which yields the code and message of the writer's
// report.
class R2000Drawing : public WriterTest {
 protected:
  // The lists are globals that outlive a test. An entry left over would add to a table and, as
  // table entries take handles in sequence, shift the literal handles the tests expect.
  void SetUp() override {
    WriterTest::SetUp();
    layer_list.clear();
    linetype_list.clear();
    style_list.clear();
    view_list.clear();
    block_list.clear();
    ActiveViewportSettings = {};
    // This has to be set before write_header_section, which chooses the release from it.
    HeaderVariables.acadver = "AC1015";
  }

  // The whole drawing: header, tables, a BLOCKS section holding what `blocks` writes, an
  // ENTITIES section holding what `entities` writes, and its end.
  LaterGroups drawing(const std::function<void()>& blocks, const std::function<void()>& entities) {
    // The call order matters: the writer reports BLOCKS before the tables, ENTITIES before BLOCKS,
    // and end_drawing inside an open section. Both callbacks run with their section already open
    // and must leave no block, polyline or attribute sequence unfinished, or the ENDSEC after them
    // is reported.
    return decode_later_drawing(bytes_written_by([&] {
      write_sentinel();
      write_header_section();
      write_tables_section();
      begin_section();
      write_group(2, "BLOCKS");
      blocks();
      write_group(0, "ENDSEC");
      begin_section();
      write_group(2, "ENTITIES");
      entities();
      write_group(0, "ENDSEC");
      end_drawing();
    }));
  }

  // The items of the ENTITIES section of a drawing with no blocks of its own.
  std::vector<LaterGroups> entities_written_by(const std::function<void()>& entities) {
    // The ENTITIES body is cut at its 0 groups, so a callback that writes one entity gives one
    // item.
    return items_of(section_body(drawing([] {}, entities), "ENTITIES"));
  }
};

// Handles are compared as numbers because their widths differ: "29" and "0000000000000029" both
// give 41. Text that does not start with a hexadecimal number makes stoull throw.
std::uint64_t handle_value(const std::string& text) { return std::stoull(text, nullptr, 16); }

// One table of a TABLES section, from its 0 "TABLE" to its 0 "ENDTAB".
LaterGroups table_groups(const LaterGroups& tables, const std::string& name) {
  // Writing the bound as i + 1 < size keeps tables[i + 1] in range and also copes with an empty
  // list, where size - 1 would wrap.
  for (std::size_t i = 0; i + 1 < tables.size(); ++i) {
    // Entries of a table carry their names in a 2 group as well, so the name counts only directly
    // after a 0 "TABLE".
    if (!(tables[i] == LS(0, "TABLE") && tables[i + 1] == LS(2, name))) continue;
    auto end = std::find(tables.begin() + static_cast<std::ptrdiff_t>(i), tables.end(), LS(0, "ENDTAB"));
    // The end is stepped past so that the ENDTAB is included; a table without one runs to the end
    // of the list, which must not be stepped past.
    return LaterGroups(tables.begin() + static_cast<std::ptrdiff_t>(i), end == tables.end() ? end : end + 1);
  }
  // ADD_FAILURE does not stop the test, so the caller goes on with an empty list and its
  // comparison fails too.
  ADD_FAILURE() << "no table " << name;
  return {};
}

// The invariants of every R2000 drawing the writer composes.
void expect_well_formed(const LaterGroups& groups) {
  // Section names are read from whatever group follows each 0 "SECTION", so the comparison catches
  // a missing, repeated or misplaced section. A following group that holds no string makes text()
  // throw.
  std::vector<std::string> sections;
  for (std::size_t i = 0; i + 1 < groups.size(); ++i) {
    if (groups[i] == LS(0, "SECTION")) sections.push_back(groups[i + 1].text());
  }
  EXPECT_EQ(sections, (std::vector<std::string>{"HEADER", "CLASSES", "TABLES", "BLOCKS", "ENTITIES", "OBJECTS"}));
  // An ASSERT returns from this function alone; the calling test carries on, so tests repeat the
  // guards they need themselves.
  ASSERT_FALSE(groups.empty());
  EXPECT_EQ(groups.back(), LS(0, "EOF"));

  // Handles are unique; every reference names one of them (the tables' owner is "0").
  std::set<std::uint64_t> handles;
  std::uint64_t highest = 0;
  // The handle scan starts at the first ENDSEC, which closes HEADER. $HANDSEED's value is also a 5
  // group, and counting it as a handle would make the highest handle equal to the seed and fail
  // the last comparison.
  const auto header_end = std::find(groups.begin(), groups.end(), LS(0, "ENDSEC"));
  for (auto group_at = header_end; group_at != groups.end(); ++group_at) {
    const LaterGroup& group = *group_at;
    // DIMSTYLE entries carry their handle in a 105 group, as 5 has another use in them.
    if (group.code != 5 && group.code != 105) continue;
    const std::uint64_t handle = handle_value(group.text());
    EXPECT_TRUE(handles.insert(handle).second) << "handle " << group.text() << " twice";
    highest = std::max(highest, handle);
  }
  // References get a second pass because they may point forward: the record of *Model_Space names
  // layout 12, which is written only later, in OBJECTS. The set must therefore be complete first.
  bool in_header = true;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    const LaterGroup& group = groups[i];
    if (group == LS(0, "ENDSEC")) in_header = false;
    // These codes are decoded as strings, so text() holds for them. Header groups are left out,
    // since the same codes there are not checked as references.
    const bool reference = group.code == 330 || group.code == 340 || group.code == 350 || group.code == 390;
    if (!reference || in_header || group.text() == "0") continue;
    EXPECT_TRUE(handles.count(handle_value(group.text()))) << "group " << i << " names " << group.text();
  }
  // $HANDSEED lies above every handle.
  auto seed = std::find(groups.begin(), groups.end(), LS(9, "$HANDSEED"));
  ASSERT_NE(seed, groups.end());
  ASSERT_EQ((seed + 1)->code, 5);
  // The comparison is strict: the seed is the next free handle, so a seed equal to the highest
  // would hand that handle out twice.
  EXPECT_GT(handle_value((seed + 1)->text()), highest);

  // Every item of the tables, blocks, entities and objects opens with its handle and owner.
  for (const char* name : {"TABLES", "BLOCKS", "ENTITIES", "OBJECTS"}) {
    for (const LaterGroups& item : items_of(section_body(groups, name))) {
      // ENDTAB is a 0 group and so becomes an item of its own, but it has neither handle nor
      // owner.
      if (item[0] == LS(0, "ENDTAB")) continue;
      const std::size_t at = item[0] == LS(0, "TABLE") ? 2 : 1;  // a table's name comes first
      // Guards item[at + 1] below. For a TABLE, at is 2 and four groups are needed: type, name,
      // handle and owner.
      ASSERT_GE(item.size(), at + 2) << name;
      EXPECT_TRUE(item[at].code == 5 || item[at].code == 105) << name << " " << item[0].text();
      // With one reactor the groups after the handle are 102 "{ACAD_REACTORS", the reactor's 330,
      // the closing 102 and then the owner's 330, hence at + 4. The size test keeps that index in
      // range.
      const bool reactors = item[at + 1] == LS(102, "{ACAD_REACTORS") && item.size() > at + 4;
      const bool owned = item[at + 1].code == 330 || (reactors && item[at + 4].code == 330);
      EXPECT_TRUE(owned) << name << " " << item[0].text();
    }
  }
}

// The expected handles follow the order of allocation: 1 to 19 (hexadecimal) for the fixed
// structure, 1A to 22 for the table entries, 23 for DOOR's record, 24 to 26 for its BLOCK, LINE
// and ENDBLK, and 27 and 28 for the two entities. One more entry or entity anywhere moves all
// handles after it.
TEST_F(R2000Drawing, SmallDrawingHasTheStructureOfR2000) {
  // Layers and blocks are named before composing because the tables are written ahead of BLOCKS; a
  // block unknown by then is reported with code 43.
  add_layer("WALLS", 0, 1, "");
  add_block("DOOR");
  const LaterGroups groups = drawing(
      [] {
        // The empty linetype name leaves the 6 group out of DOOR's LINE, while "BYLAYER" below is
        // written out.
        EntityProperties = {"0", "", 0, 0.0};
        write_block("DOOR", 0, 0.0, 0.0, 0.0);
        write_line(0.0, 0.0, 0.0, 2.0);
        write_endblk();
      },
      [] {
        EntityProperties = {"WALLS", "BYLAYER", 256, 0.0};
        write_line(0.0, 0.0, 10.0, 0.0);
        InsertRecord door;
        door.block_name = "DOOR";
        write_insert(door);
      });
  expect_well_formed(groups);

  // The header: R2000's own variables first, none that R2000 dropped, 3D extents, and the
  // handle seed just above the last handle (the INSERT's, 28).
  const LaterGroups header = section_body(groups, "HEADER");
  // Keeps begin() + 4 in range on a header that came out too short.
  ASSERT_GE(header.size(), 4u);
  EXPECT_EQ(LaterGroups(header.begin(), header.begin() + 4),
            (LaterGroups{LS(9, "$ACADVER"), LS(1, "AC1015"), LS(9, "$DWGCODEPAGE"), LS(3, "ANSI_1252")}));
  for (const char* dropped : {"$ATTDIA", "$ATTREQ", "$AXISMODE", "$AXISUNIT", "$BLIPMODE", "$COORDS", "$DRAGMODE",
                              "$HANDLING", "$OSMODE"}) {
    EXPECT_EQ(std::count(header.begin(), header.end(), LS(9, dropped)), 0) << dropped;
  }
  auto extmax = std::find(header.begin(), header.end(), LS(9, "$EXTMAX"));
  ASSERT_LT(extmax + 3, header.end());
  // The lines drawn reach no higher than y 2, so a maximum of 10, 10 shows that the extents are
  // taken as set and not measured from the entities.
  EXPECT_EQ((LaterGroups{extmax[1], extmax[2], extmax[3]}), (LaterGroups{LR(10, 10.0), LR(20, 10.0), LR(30, 0.0)}));
  auto seed = std::find(header.begin(), header.end(), LS(9, "$HANDSEED"));
  // The last handle is 28, so the seed is 29. Its sixteen digits are a fixed width, which lets the
  // value be filled in later without moving the bytes after it.
  EXPECT_EQ(seed[1], LS(5, "0000000000000029"));
  // Counts variables and not groups: each opens with one 9 group, however many values follow, so
  // $EXTMAX with its three coordinates counts once.
  EXPECT_EQ(std::count_if(header.begin(), header.end(), [](const LaterGroup& g) { return g.code == 9; }), 96);

  // The tables in their order, each counting its entries; the required entries first.
  std::vector<std::string> tables;
  std::map<std::string, std::vector<std::string>> names;
  // The items come in file order, so an entry belongs to the table last pushed. TABLE items hold
  // just the groups up to their first entry, and a 2 group names table and entry alike.
  for (const LaterGroups& item : items_of(section_body(groups, "TABLES"))) {
    if (item[0] == LS(0, "TABLE")) tables.push_back(text_at(item, 2));
    else if (item[0] != LS(0, "ENDTAB")) names[tables.back()].push_back(text_at(item, 2));
  }
  EXPECT_EQ(tables, (std::vector<std::string>{"VPORT", "LTYPE", "LAYER", "STYLE", "VIEW", "UCS", "APPID", "DIMSTYLE",
                                              "BLOCK_RECORD"}));
  // A table that is missing from the map reads as an empty list here and fails the comparison.
  EXPECT_EQ(names["LTYPE"], (std::vector<std::string>{"ByBlock", "ByLayer", "Continuous"}));
  EXPECT_EQ(names["LAYER"], (std::vector<std::string>{"0", "WALLS"}));
  EXPECT_EQ(names["STYLE"], (std::vector<std::string>{"Standard"}));
  EXPECT_EQ(names["APPID"], (std::vector<std::string>{"ACAD"}));
  EXPECT_EQ(names["DIMSTYLE"], (std::vector<std::string>{"Standard"}));
  EXPECT_EQ(names["BLOCK_RECORD"], (std::vector<std::string>{"*Model_Space", "*Paper_Space", "DOOR"}));

  // The layer table whole: VPORT's entry took 1A, LTYPE's 1B to 1D.
  const LaterGroups tables_body = section_body(groups, "TABLES");
  const LaterGroups layer_entry = {LS(100, "AcDbSymbolTableRecord"), LS(100, "AcDbLayerTableRecord")};
  // The 70 group counts both entries, layer 0 being written although the test never added it.
  // WALLS was added with an empty linetype and gets "Continuous".
  EXPECT_EQ(table_groups(tables_body, "LAYER"),
            (LaterGroups{LS(0, "TABLE"), LS(2, "LAYER"), LS(5, "3"), LS(330, "0"), LS(100, "AcDbSymbolTable"), LI(70, 2),
                         LS(0, "LAYER"), LS(5, "1E"), LS(330, "3")} +
             layer_entry +
             LaterGroups{LS(2, "0"), LI(70, 0), LI(62, 7), LS(6, "Continuous"), LI(370, -3), LS(390, "10"),
                         LS(0, "LAYER"), LS(5, "1F"), LS(330, "3")} +
             layer_entry +
             LaterGroups{LS(2, "WALLS"), LI(70, 0), LI(62, 1), LS(6, "Continuous"), LI(370, -3), LS(390, "10"),
                         LS(0, "ENDTAB")}));
  // The block records: model and paper space bound to their layouts, DOOR after them.
  const LaterGroups record_head = {LS(330, "9"), LS(100, "AcDbSymbolTableRecord"), LS(100, "AcDbBlockTableRecord")};
  // DOOR's record is 23 because the style, application and dimension style took 20 to 22 in
  // between. It has no 340 group, as no layout belongs to it.
  EXPECT_EQ(table_groups(tables_body, "BLOCK_RECORD"),
            (LaterGroups{LS(0, "TABLE"), LS(2, "BLOCK_RECORD"), LS(5, "9"), LS(330, "0"), LS(100, "AcDbSymbolTable"),
                         LI(70, 3), LS(0, "BLOCK_RECORD"), LS(5, "14")} +
             record_head + LaterGroups{LS(2, "*Model_Space"), LS(340, "12"), LS(0, "BLOCK_RECORD"), LS(5, "15")} +
             record_head + LaterGroups{LS(2, "*Paper_Space"), LS(340, "13"), LS(0, "BLOCK_RECORD"), LS(5, "23")} +
             record_head + LaterGroups{LS(2, "DOOR"), LS(0, "ENDTAB")}));

  // BLOCKS: model and paper space first, then DOOR, its LINE owned by its record.
  auto block = [](const char* handle, const char* record, bool paper, const char* name) {
    LaterGroups groups = {LS(0, "BLOCK"), LS(5, handle), LS(330, record), LS(100, "AcDbEntity")};
    // The 67 group marks an entity as lying in paper space; it stands between the AcDbEntity
    // marker and the layer.
    if (paper) groups.push_back(LI(67, 1));
    return groups + LaterGroups{LS(8, "0"), LS(100, "AcDbBlockBegin"), LS(2, name), LI(70, 0), LR(10, 0), LR(20, 0),
                                LR(30, 0), LS(3, name), LS(1, "")};
  };
  // An ENDBLK names the same record as its BLOCK: both carry 23 for DOOR, while their own handles
  // are 24 and 26.
  auto endblk = [](const char* handle, const char* record, bool paper) {
    LaterGroups groups = {LS(0, "ENDBLK"), LS(5, handle), LS(330, record), LS(100, "AcDbEntity")};
    if (paper) groups.push_back(LI(67, 1));
    return groups + LaterGroups{LS(8, "0"), LS(100, "AcDbBlockEnd")};
  };
  // The owner is DOOR's record 23, not the BLOCK entity 24.
  const LaterGroups door_line = {LS(0, "LINE"),     LS(5, "25"), LS(330, "23"), LS(100, "AcDbEntity"),
                                 LS(8, "0"),        LI(62, 0),   LS(100, "AcDbLine"), LR(39, 0),
                                 LR(10, 0),         LR(20, 0),   LR(11, 0),     LR(21, 2)};
  // Model and paper space are written by the writer although the callback defines DOOR alone.
  EXPECT_EQ(section_body(groups, "BLOCKS"),
            block("16", "14", false, "*Model_Space") + endblk("17", "14", false) +
                block("18", "15", true, "*Paper_Space") + endblk("19", "15", true) + block("24", "23", false, "DOOR") +
                door_line + endblk("26", "23", false));

  // ENTITIES, owned by the model space's record.
  const LaterGroups model_head = {LS(330, "14"), LS(100, "AcDbEntity"), LS(8, "WALLS"), LS(6, "BYLAYER"), LI(62, 256)};
  // The InsertRecord was left at its defaults apart from the name, which gives scales of 1,
  // rotation 0 and no 66 group, since no attributes follow.
  EXPECT_EQ(section_body(groups, "ENTITIES"),
            (LaterGroups{LS(0, "LINE"), LS(5, "27")} + model_head +
             LaterGroups{LS(100, "AcDbLine"), LR(39, 0), LR(10, 0), LR(20, 0), LR(11, 10), LR(21, 0),
                         LS(0, "INSERT"), LS(5, "28")} +
             model_head +
             LaterGroups{LS(100, "AcDbBlockReference"), LS(2, "DOOR"), LR(10, 0), LR(20, 0), LR(30, 0), LR(41, 1),
                         LR(42, 1), LR(43, 1), LR(50, 0)}));

  // OBJECTS: the root dictionary names the five dictionaries R2000 requires; the layouts are
  // bound to the model and paper space records.
  const std::vector<LaterGroups> objects = items_of(section_body(groups, "OBJECTS"));
  // Guards objects[0] on the next line.
  ASSERT_FALSE(objects.empty());
  EXPECT_EQ(objects[0], (LaterGroups{LS(0, "DICTIONARY"), LS(5, "A"), LS(330, "0"), LS(100, "AcDbDictionary"),
                                     LI(281, 1), LS(3, "ACAD_GROUP"), LS(350, "B"), LS(3, "ACAD_LAYOUT"), LS(350, "C"),
                                     LS(3, "ACAD_MLINESTYLE"), LS(350, "D"), LS(3, "ACAD_PLOTSETTINGS"), LS(350, "E"),
                                     LS(3, "ACAD_PLOTSTYLENAME"), LS(350, "F")}));
  std::map<std::string, std::string> layout_records;
  for (const LaterGroups& object : objects) {
    // A layout holds two or more 330 groups, and text_at returns the first, its owner. Passing a
    // list of just the last group picks the block record instead; if that group were not a 330,
    // the key would be "" and the comparison would fail.
    if (object[0] == LS(0, "LAYOUT")) layout_records[text_at(LaterGroups(object.end() - 1, object.end()), 330)] =
        object[1].text();
  }
  // Checks the other direction of the 340 groups in the records: record 14 names layout 12, and
  // layout 12 names record 14.
  EXPECT_EQ(layout_records, (std::map<std::string, std::string>{{"14", "12"}, {"15", "13"}}));
}

// A drawing far larger than the output's buffer: the header reached the file long before the
// end, and $HANDSEED is filled in there.
TEST_F(R2000Drawing, HandseedIsFilledInWhenTheHeaderIsLongWritten) {
  const LaterGroups groups = drawing([] {}, [] {
    EntityProperties.layer_name = "0";
    // Each line takes one handle, which makes the seed depend on the count.
    for (int i = 0; i < 20000; ++i) write_line(i, 0, i, 1);
  });
  expect_well_formed(groups);
  auto seed = std::find(groups.begin(), groups.end(), LS(9, "$HANDSEED"));
  // Needed although expect_well_formed looks for the seed too, since a fatal failure there does
  // not end this test and seed[1] is read below.
  ASSERT_NE(seed, groups.end());
  // Handles 1 to 0x21 before the entities (the structure's, then *ACTIVE, three linetypes, the
  // layer, the style, the application and the dimension style), then one for each line.
  EXPECT_EQ(seed[1], LS(5, "0000000000004E42"));
}

// Each kind in model space with the same properties: its subclass markers in order, its
// geometry in the groups R2000 gives it.
TEST_F(R2000Drawing, EachEntityKindHasItsSubclassesAndGroups) {
  // The common part has no thickness: the 39 group belongs to the entity's own subclass and stands
  // after that marker in the cases below.
  const LaterGroups entity = {LS(330, "14"), LS(100, "AcDbEntity"), LS(8, "L"), LS(6, "DASHED"), LI(62, 3)};
  auto kind = [&](const char* type, LaterGroups subclass_and_geometry) {
    return LaterGroups{LS(0, type)} + entity + subclass_and_geometry;
  };
  // Eight different numbers, so that swapped corners or coordinates would show.
  const LaterGroups corners = {LR(10, 1), LR(20, 2), LR(11, 3), LR(21, 4), LR(12, 5), LR(22, 6), LR(13, 7), LR(23, 8)};
  struct Case {
    const char* what;
    std::function<void()> write;
    LaterGroups groups;  // without the handle
  };
  // An ARC puts its centre and radius under AcDbCircle and just its angles under AcDbArc, and a
  // SOLID shares AcDbTrace. TEXT repeats its AcDbText marker at the end. Arguments of 0 may leave
  // no group: the shape's two zeros give neither a rotation nor any other group.
  const std::vector<Case> cases = {
      {"line", [] { write_line(1, 2, 3, 4); },
       kind("LINE", {LS(100, "AcDbLine"), LR(39, 1.5), LR(10, 1), LR(20, 2), LR(11, 3), LR(21, 4)})},
      {"circle", [] { write_circle(1, 2, 3, 4); },
       kind("CIRCLE", {LS(100, "AcDbCircle"), LR(39, 1.5), LR(10, 1), LR(20, 2), LR(30, 3), LR(40, 4)})},
      {"arc", [] { write_arc(1, 2, 3, 4, 5); },
       kind("ARC", {LS(100, "AcDbCircle"), LR(39, 1.5), LR(10, 1), LR(20, 2), LR(40, 3), LS(100, "AcDbArc"), LR(50, 4),
                    LR(51, 5)})},
      {"point", [] { write_point(1, 2); }, kind("POINT", {LS(100, "AcDbPoint"), LR(39, 1.5), LR(10, 1), LR(20, 2)})},
      {"trace", [] { write_trace(1, 2, 3, 4, 5, 6, 7, 8); },
       kind("TRACE", LaterGroups{LS(100, "AcDbTrace"), LR(39, 1.5)} + corners)},
      {"solid", [] { write_solid(1, 2, 3, 4, 5, 6, 7, 8); },
       kind("SOLID", LaterGroups{LS(100, "AcDbTrace"), LR(39, 1.5)} + corners)},
      {"text with no style, justified", [] { TextDefaults.justification = 1; write_text(1, 2, 3, "T"); },
       kind("TEXT", {LS(100, "AcDbText"), LS(7, "Standard"), LR(39, 1.5), LR(10, 1), LR(20, 2), LR(30, 3), LR(40, 1),
                     LS(1, "T"), LR(50, 45), LR(51, 0), LR(41, 1), LI(71, 0), LI(72, 1), LR(11, 2), LR(21, 3),
                     LR(31, 4), LS(100, "AcDbText")})},
      {"attribute definition", [] { AttributeDefaults.field_length = 12; write_attdef(1, 2, 3, "D", "P", "TAG"); },
       kind("ATTDEF", {LS(100, "AcDbText"), LR(39, 1.5), LR(10, 1), LR(20, 2), LR(30, 3), LR(40, 1), LS(1, "D"),
                       LR(50, 45), LR(41, 1), LR(51, 0), LS(7, "Standard"), LI(71, 0),
                       LS(100, "AcDbAttributeDefinition"), LS(3, "P"), LS(2, "TAG"), LI(70, 8), LI(73, 12)})},
      {"shape", [] { write_shape("S", 1, 2, 3, 0, 0.5, 0); },
       kind("SHAPE", {LS(100, "AcDbShape"), LR(39, 1.5), LR(10, 1), LR(20, 2), LR(40, 3), LS(2, "S"), LR(41, 0.5)})},
  };
  for (const Case& c : cases) {
    const std::vector<LaterGroups> items = entities_written_by([&] {
      EntityProperties = {"L", "DASHED", 3, 1.5};
      // Some cases change the text defaults. Without the reset, the justification of 1 from the
      // text case would carry over to the attribute definition, which expects no 72 group.
      reset_text_defaults();
      c.write();
    });
    // A second item would mean that the call wrote more than one entity; none would make items[0]
    // invalid.
    ASSERT_EQ(items.size(), 1u) << c.what;
    LaterGroups written = items[0];
    ASSERT_GE(written.size(), 2u) << c.what;
    EXPECT_EQ(written[1].code, 5) << c.what;
    // The handle at index 1 is dropped so that the expected groups do not depend on how many
    // handles were given out before.
    written.erase(written.begin() + 1);
    EXPECT_EQ(written, c.groups) << c.what;
  }
}

// POLYLINE's vertices and an INSERT's attributes are owned by them, and so is their SEQEND.
TEST_F(R2000Drawing, SequencesAreOwnedByTheirPolylineOrInsert) {
  add_block("TAGGED");
  struct Case {
    std::int16_t flags;
    const char* polyline;
    const char* vertex;
    LaterGroups vertex_flags;
  };
  // Flag 8 makes the polyline a 3D one. That changes the second subclass of its vertices and gives
  // them a 70 group of 32, which plain 2D vertices do not have.
  for (const Case& c : {Case{0, "AcDb2dPolyline", "AcDb2dVertex", {}},
                        Case{8, "AcDb3dPolyline", "AcDb3dPolylineVertex", {LI(70, 32)}}}) {
    const LaterGroups groups = drawing(
        [] {
          // Flag 2 says that the block holds attribute definitions.
          write_block("TAGGED", 2, 0, 0, 0);
          write_attdef(0, 0, 0, "", "Tag?", "T");
          write_endblk();
        },
        [&] {
          EntityProperties = {"0", "", 7, 0.0};
          write_polyline(c.flags, 0.0, 0.0);
          write_vertex(1, 2, 0, 0, 0.5);
          write_seqend();
          InsertRecord insert;
          // This opens the INSERT for attributes. Left at its default, write_attrib would be
          // reported with code 45, and so would the write_seqend that ends the sequence.
          insert.attributes_follow = 1;
          insert.block_name = "TAGGED";
          write_insert(insert);
          write_attrib(0, 0, 0, "value", "T");
          write_seqend();
        });
    expect_well_formed(groups);
    const std::vector<LaterGroups> items = items_of(section_body(groups, "ENTITIES"));
    // In order: POLYLINE, VERTEX, SEQEND, INSERT, ATTRIB, SEQEND. The indexes below rely on it.
    ASSERT_EQ(items.size(), 6u);
    // The two owners' handles are read from the drawing, so the ownership checks hold whatever
    // handles the tables used up.
    const std::string polyline = text_at(items[0], 5);
    const std::string insert = text_at(items[3], 5);
    const LaterGroups head = {LS(100, "AcDbEntity"), LS(8, "0"), LI(62, 7)};
    EXPECT_EQ(items[0], (LaterGroups{LS(0, "POLYLINE"), LS(5, polyline), LS(330, "14")} + head +
                         LaterGroups{LS(100, c.polyline), LR(39, 0), LI(70, c.flags), LI(66, 1), LR(40, 0), LR(41, 0)}));
    // The vertex's handle is compared with itself, so it is not tested here; expect_well_formed
    // has already checked that handles are unique.
    EXPECT_EQ(items[1], (LaterGroups{LS(0, "VERTEX"), items[1][1], LS(330, polyline)} + head +
                         LaterGroups{LS(100, "AcDbVertex"), LS(100, c.vertex), LR(10, 1), LR(20, 2), LR(40, 0), LR(41, 0),
                                     LR(42, 0.5)} +
                         c.vertex_flags));
    // SEQEND carries the layer but no colour, unlike the vertices before it.
    EXPECT_EQ(items[2], (LaterGroups{LS(0, "SEQEND"), items[2][1], LS(330, polyline), LS(100, "AcDbEntity"), LS(8, "0")}));
    EXPECT_EQ(text_at(items[3], 100), "AcDbEntity");
    EXPECT_EQ(items[4][0], LS(0, "ATTRIB"));
    EXPECT_EQ(text_at(items[4], 330), insert);
    EXPECT_EQ(items[5], (LaterGroups{LS(0, "SEQEND"), items[5][1], LS(330, insert), LS(100, "AcDbEntity"), LS(8, "0")}));
    // The subclass data of an ATTRIB comes last, so its final three groups are enough to check the
    // tag without fixing the text groups before them.
    const LaterGroups attrib_tail(items[4].end() - 3, items[4].end());
    EXPECT_EQ(attrib_tail, (LaterGroups{LS(100, "AcDbAttribute"), LS(2, "T"), LI(70, 0)}));
  }
}

// Misuse that only an R2000 drawing can meet, each with its report; the bytes written before
// it stay whole.
TEST_F(R2000Drawing, MisuseEndsInItsOwnReport) {
  auto tables = [] {
    write_sentinel();
    write_header_section();
    write_tables_section();
  };
  // Every case's drawing names LATE; those that reach the ENTITIES section define it.
  add_block("LATE");
  // Both lambdas are captured by value because the returned function runs after this call has
  // ended, when a reference to `then` would dangle.
  auto in_entities = [tables](const std::function<void()>& then) {
    return [tables, then] {
      tables();
      begin_section();
      write_group(2, "BLOCKS");
      // LATE is named in the tables, so it must be defined here. Otherwise the ENDSEC below would
      // be reported as "Block named but not defined" before `then` ran.
      write_block("LATE", 0, 0, 0, 0);
      write_endblk();
      write_group(0, "ENDSEC");
      begin_section();
      write_group(2, "ENTITIES");
      then();
    };
  };
  struct Case {
    std::function<void()> compose;
    int code;
    std::string message;
  };
  // The codes group the misuse: 43 for an unnamed block, 44 for an item in the wrong place, 45 for
  // broken nesting, 46 for sections or the drawing's end out of order, and 47 for a value of the
  // wrong kind.
  const std::vector<Case> cases = {
      {[tables] {
         tables();
         begin_section();
         write_group(2, "BLOCKS");
         write_block("NEVER", 0, 0, 0, 0);
       },
       43, "Block not named before the tables : NEVER"},
      {in_entities([] {
         InsertRecord insert;
         insert.block_name = "NEVER";
         write_insert(insert);
       }),
       43, "Block not named before the tables : NEVER"},
      {[tables] { tables(); write_line(0, 0, 1, 1); }, 44, "LINE outside a block and the ENTITIES section"},
      {[tables] {
         tables();
         begin_section();
         write_group(2, "BLOCKS");
         // Being in the BLOCKS section is not enough: no block is open yet, so the circle would
         // have no record to own it.
         write_circle(0, 0, 0, 1);
       },
       44, "CIRCLE outside a block and the ENTITIES section"},
      {in_entities([] { write_block("LATE", 0, 0, 0, 0); }), 44, "BLOCK outside the BLOCKS section"},
      {in_entities([] { write_vertex(0, 0, 0, 0, 0); }), 45, "VERTEX outside a POLYLINE"},
      {in_entities([] { write_attrib(0, 0, 0, "", "T"); }), 45, "ATTRIB outside an INSERT whose attributes follow"},
      {in_entities([] { write_seqend(); }), 45, "SEQEND with no POLYLINE or INSERT attributes to end"},
      {in_entities([] {
         write_polyline(0, 0, 0);
         write_line(0, 0, 1, 1);
       }),
       45, "LINE among the vertices of a POLYLINE (SEQEND ends them)"},
      {in_entities([] {
         write_polyline(0, 0, 0);
         // The ENDSEC goes through plain write_group, which shows that structural groups written
         // by hand are checked as well as the entity calls.
         write_group(0, "ENDSEC");
       }),
       45, "ENDSEC inside the vertices of a POLYLINE (SEQEND ends them)"},
      {[tables] {
         tables();
         begin_section();
         write_group(2, "BLOCKS");
         write_block("LATE", 0, 0, 0, 0);
         // The open block is reported ahead of any check for undefined names, and the message says
         // which block it is.
         write_group(0, "ENDSEC");
       },
       45, "ENDSEC inside block LATE (ENDBLK ends it)"},
      {[tables] {
         tables();
         begin_section();
         write_group(2, "BLOCKS");
         write_endblk();
       },
       45, "ENDBLK outside a block"},
      {[tables] { tables(); begin_section(); write_group(2, "ENTITIES"); }, 46,
       "ENTITIES section before the BLOCKS section, which an R2000 drawing always holds"},
      {[] {
         write_sentinel();
         write_header_section();
         begin_section();
         write_group(2, "BLOCKS");
       },
       46, "BLOCKS section before the TABLES section (write_tables_section), which holds the block records"},
      {in_entities([] { write_group(0, "EOF"); }), 46, "EOF written by the program (end_drawing ends an R2000 drawing)"},
      {in_entities([] { end_drawing(); }), 46, "end_drawing inside a section (ENDSEC ends it)"},
      {[tables] { tables(); end_drawing(); }, 46,
       "end_drawing before the BLOCKS section, which an R2000 drawing always holds"},
      {in_entities([] {
         const std::int16_t value = 1;
         // The pointer is to a 16-bit value, but code 90 takes four bytes in a later drawing.
         // Writing two would put every group after it out of step.
         write_group(90, &value);
       }),
       47, "Group code 90 has another kind of value in an R2000 drawing"},
  };
  for (const Case& c : cases) {
    const Report report = report_of([&] { bytes_written_by(c.compose); });
    SCOPED_TRACE(c.message);
    EXPECT_TRUE(report.plain);
    EXPECT_EQ(report.code, c.code);
    EXPECT_EQ(report.message, c.message);
    // A report ends the composition partway, so the output is closed before the next case starts
    // its own.
    close_output();
  }
}

// The block named but never defined is found when the BLOCKS section ends.
TEST_F(R2000Drawing, BlockNamedButNeverDefinedIsReportedAtTheEndOfBlocks) {
  add_block("NEVER");
  const Report report = report_of([this] {
    bytes_written_by([] {
      write_sentinel();
      write_header_section();
      write_tables_section();
      begin_section();
      write_group(2, "BLOCKS");
      // NEVER's record already stands in the BLOCK_RECORD table by now. The end of BLOCKS is the
      // first point at which its definition can no longer follow.
      write_group(0, "ENDSEC");
    });
  });
  EXPECT_EQ(report.code, 45);
  EXPECT_EQ(report.message, "Block named but not defined : NEVER");
}

// A later release the writer does not compose is refused before any byte of the header; any
// name that claims no later release composes release 10 exactly, with that name as $ACADVER.
TEST_F(R2000Drawing, ReleaseIsChosenByTheHeader) {
  const std::string path = dir_.file("refused.dxf");
  // These names claim a release later than 10 but are not among those listed in the message, the
  // last lying beyond AC1032.
  for (const char* release : {"AC1012", "AC1014", "AC1033"}) {
    HeaderVariables.acadver = release;
    const Report report = report_of([&] {
      open_output(path.c_str(), 0);
      write_sentinel();
      write_header_section();
    });
    // Closing first brings the buffered sentinel to the file, which is then read back.
    close_output();
    EXPECT_TRUE(report.plain);
    EXPECT_EQ(report.code, 42);
    EXPECT_EQ(report.message, std::string("Can't compose a drawing of release ") + release +
                                  " ($ACADVER release 10, AC1015, AC1018, AC1021, AC1024, AC1027, AC1032)");
    // The explicit length of 22 keeps the NUL at the end of the sentinel, where a plain C string
    // would stop short.
    EXPECT_EQ(read_file(path), std::string("AutoCAD Binary DXF\r\n\x1a\0", 22));
  }

  auto header_and_line = [] {
    write_sentinel();
    write_header_section();
    write_tables_section();
    // A line outside any section, and no BLOCKS section at all, would be reported in an R2000
    // drawing (codes 44 and 46). Release 10 takes both, so identical bytes show that those rules
    // are off for these names too.
    write_line(0, 0, 1, 1);
    end_drawing();
  };
  HeaderVariables.acadver = "AC1006";
  const std::string release_10_bytes = bytes_written_by(header_and_line);
  for (const std::string name : {"AC1009", "MYCAD 2.1", ""}) {
    HeaderVariables.acadver = name;
    std::string expected = release_10_bytes;
    // The name is a NUL-terminated string in the file, so one of another length, even the empty
    // one, just shifts the bytes after it; nothing else may change.
    expected.replace(expected.find("AC1006"), 6, name);
    EXPECT_EQ(bytes_written_by(header_and_line), expected) << name;
  }

  HeaderVariables.acadver = "AC1006";
  // In an R2000 drawing a block named but never defined is misuse; here both ways of ending must
  // still work with one in the list.
  add_block("DOOR");
  auto release_10 = [](const std::function<void()>& end) {
    return [end] {
      write_sentinel();
      write_header_section();
      write_tables_section();
      write_line(0, 0, 1, 1);
      end();
    };
  };
  const std::string by_hand = bytes_written_by(release_10([] { write_group(0, "EOF"); }));
  // For release 10, end_drawing comes down to writing the 0 "EOF" group, which R2000 in turn
  // forbids the program to write itself.
  EXPECT_EQ(bytes_written_by(release_10(end_drawing)), by_hand);
  EXPECT_EQ(decode_drawing(by_hand).back(), S(0, "EOF"));
}

}  // namespace
