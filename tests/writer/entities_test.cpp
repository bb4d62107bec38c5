// Every entity's groups in order, with the entity properties and text defaults they read and
// the groups they write only under a condition.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/writer/writer_fixture.h"

namespace {

using Groups = std::vector<Group>;

// Holds the five groups an entity opens with at default properties: type, layer 8, colour 62,
// linetype 6, thickness 39. The fixed offsets in the tests below count on there being five.
Groups head(const std::string& type) { return {S(0, type), S(8, ""), I(62, 0), S(6, ""), R(39, 0.0)}; }

// Appends to a copy of the left operand, so shared lists such as fixed and place stay unchanged
// and sums can be chained in writing order.
Groups operator+(Groups first, const Groups& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// One row of a table test. The whole sequence in groups is compared, so an extra conditional group
// fails a row just as a missing one does; what only labels the failure.
struct EntityCase {
  const char* what;
  std::function<void()> write;
  Groups groups;
};

class Entities : public WriterTest {
 protected:
  // Rows run in order, and this loop restores no writer defaults between them, so a row that needs
  // particular defaults has to set them itself.
  void expect_each(const std::vector<EntityCase>& cases) {
    for (const EntityCase& c : cases) EXPECT_EQ(groups_written_by(c.write), c.groups) << c.what;
  }
};

TEST_F(Entities, DefaultLineIsNineGroupsIn58Bytes) {
  std::string bytes = bytes_written_by([] { write_line(1.0, 2.0, 3.0, 4.0); });
  // A group is one code byte plus its value: 6 bytes for LINE with its closing zero, 2 for each
  // empty string, 3 for the integer and 9 for each of five reals, so 6 + 2 + 3 + 2 + 45 = 58.
  EXPECT_EQ(bytes.size(), 58u);
  EXPECT_EQ(decode_groups(bytes), (head("LINE") + Groups{R(10, 1.0), R(20, 2.0), R(11, 3.0), R(21, 4.0)}));
}

TEST_F(Entities, SimpleEntitiesWriteTheirArgumentsInOrder) {
  // Arguments count up from 1 without repeats, so two swapped ones cannot pass unnoticed. The
  // third argument of the circle goes to 30, but that of the arc goes straight to 40.
  expect_each({
      {"circle", [] { write_circle(1, 2, 3, 4); }, head("CIRCLE") + Groups{R(10, 1), R(20, 2), R(30, 3), R(40, 4)}},
      {"point", [] { write_point(1, 2); }, head("POINT") + Groups{R(10, 1), R(20, 2)}},
      {"arc", [] { write_arc(1, 2, 3, 4, 5); }, head("ARC") + Groups{R(10, 1), R(20, 2), R(40, 3), R(50, 4), R(51, 5)}},
      {"trace", [] { write_trace(1, 2, 3, 4, 5, 6, 7, 8); },
       head("TRACE") + Groups{R(10, 1), R(20, 2), R(11, 3), R(21, 4), R(12, 5), R(22, 6), R(13, 7), R(23, 8)}},
      {"solid", [] { write_solid(1, 2, 3, 4, 5, 6, 7, 8); },
       head("SOLID") + Groups{R(10, 1), R(20, 2), R(11, 3), R(21, 4), R(12, 5), R(22, 6), R(13, 7), R(23, 8)}},
  });
}

TEST_F(Entities, HeadCarriesThePropertiesCurrentAtEachEntity) {
  const std::string long_linetype(500, 'L');
  Groups groups = groups_written_by([&] {
    write_point(0, 0);
    // The initialiser follows the field order layer, linetype, colour, thickness, while the head
    // writes colour 62 before linetype 6. The 500-character linetype must come back whole.
    EntityProperties = {std::string(32, 'A'), long_linetype, -1, 2.5};
    write_point(0, 0);
  });
  // Two points of five head groups and two coordinates make 14, so the second head covers indexes
  // 7 to 11. A shorter result has to stop the test here, because the slices below would run past
  // its end.
  ASSERT_EQ(groups.size(), 14u);
  EXPECT_EQ(Groups(groups.begin(), groups.begin() + 5), head("POINT"));
  EXPECT_EQ(Groups(groups.begin() + 7, groups.begin() + 12),
            (Groups{S(0, "POINT"), S(8, std::string(32, 'A')), I(62, -1), S(6, long_linetype), R(39, 2.5)}));
}

// What follows the text string after a reset. Justification is then 0, so no 72 and no alignment
// point 11, 21, 31 come after 71.
const Groups RESET_TEXT_TAIL = {R(50, 45.0), R(51, 0.0), R(41, 1.0), I(71, 0)};

TEST_F(Entities, TextTakesItsDefaultsAndPutsTheStyleBeforeTheThickness) {
  EntityProperties.thickness = 3.0;
  // Four groups instead of the five of head, because style 7 stands between the linetype and
  // thickness 39.
  const Groups text_head = {S(0, "TEXT"), S(8, ""), I(62, 0), S(6, "")};
  // The first row has to stay first: it expects zeros in 40, 50 and 41, and the later rows call
  // reset_text_defaults, which turns them into 1.0, 45.0 and 1.0.
  expect_each({
      {"before any reset", [] { write_text(1, 2, 3, "hi"); },
       text_head + Groups{S(7, ""), R(39, 3.0), R(10, 1), R(20, 2), R(30, 3), R(40, 0.0), S(1, "hi"), R(50, 0.0),
                               R(51, 0.0), R(41, 0.0), I(71, 0)}},
      {"after reset", [] { reset_text_defaults(); write_text(1, 2, 3, "hi"); },
       text_head + Groups{S(7, ""), R(39, 3.0), R(10, 1), R(20, 2), R(30, 3), R(40, 1.0), S(1, "hi")} + RESET_TEXT_TAIL},
      {"justified", [] { reset_text_defaults(); TextDefaults.justification = 1; write_text(1, 2, 3, "hi"); },
       text_head + Groups{S(7, ""), R(39, 3.0), R(10, 1), R(20, 2), R(30, 3), R(40, 1.0), S(1, "hi")} + RESET_TEXT_TAIL +
           Groups{I(72, 1), R(11, 2.0), R(21, 3.0), R(31, 4.0)}},
  });
}

TEST_F(Entities, ResetKeepsStyleAndObliqueAngle) {
  // The nines differ from the reset values, so a checked field that the reset misses shows up;
  // 15.0 and ROMANS are the two that must survive.
  TextDefaults = {9, 9, 9, 9, 15.0, "ROMANS", 9, 9, 9, 9};
  AttributeDefaults.style_name = "ITALIC";
  AttributeDefaults.oblique_angle = -10.0;
  AttributeDefaults.field_length = 5;
  reset_text_defaults();
  Groups text = groups_written_by([] { write_text(0, 0, 0, ""); });
  EXPECT_EQ(text[4], S(7, "ROMANS"));
  // These are the last four groups only if justification was cleared. Left at 9, it would add 72,
  // 11, 21 and 31 after 71, and the slice would hold those instead.
  EXPECT_EQ(Groups(text.end() - 4, text.end()), (Groups{R(50, 45.0), R(51, 15.0), R(41, 1.0), I(71, 0)}));
  Groups attdef = groups_written_by([] { write_attdef(0, 0, 0, "", "", ""); });
  // The slice also proves that field length went back to 0: a remaining 5 would put group 73
  // between 70 and 50, and the six groups would start with 73.
  EXPECT_EQ(Groups(attdef.end() - 6, attdef.end()),
            (Groups{I(70, 8), R(50, 45.0), R(41, 1.0), R(51, -10.0), S(7, "ITALIC"), I(71, 0)}));
}

// Attributes order their tail differently from TEXT: 41 comes before 51, and the style follows
// both. Groups 73 and 72 are absent because field length and justification are 0 after a reset.
Groups attribute_tail(double rotation_written) {
  return {I(70, 8), R(50, rotation_written), R(41, 1.0), R(51, 0.0), S(7, ""), I(71, 0)};
}

TEST_F(Entities, AttributesAfterReset) {
  reset_text_defaults();
  const Groups place = {R(10, 1), R(20, 2), R(30, 3), R(40, 1.0)};
  expect_each({
      {"attdef", [] { write_attdef(1, 2, 3, "value", "prompt", "TAG"); },
       head("ATTDEF") + place + Groups{S(1, "value"), S(3, "prompt"), S(2, "TAG")} + attribute_tail(45.0)},
      {"attrib", [] { write_attrib(1, 2, 3, "value", "TAG"); },
       head("ATTRIB") + place + Groups{S(1, "value"), S(2, "TAG")} + attribute_tail(45.0)},
  });
}

TEST_F(Entities, AttributeRotationZeroAndFieldLength) {
  struct Case {
    double rotation;
    std::int16_t field_length;
    std::int16_t justification;
  };
  // Negative zero compares equal to zero, so it must count as no rotation for ATTRIB. With
  // rotation 0.0 and field length 12, ATTDEF goes 70, 73, 50, 41 and ATTRIB goes 70, 73, 41.
  for (const Case c : {Case{0.0, 0, 0}, Case{-0.0, 0, 0}, Case{0.0, 12, 0}, Case{30.0, 12, 2}}) {
    reset_text_defaults();
    AttributeDefaults.rotation = c.rotation;
    AttributeDefaults.field_length = c.field_length;
    AttributeDefaults.justification = c.justification;
    Groups after_70 = {I(70, 8)};
    if (c.field_length != 0) after_70.push_back(I(73, c.field_length));
    Groups rest = {R(41, 1.0), R(51, 0.0), S(7, ""), I(71, 0)};
    if (c.justification != 0) rest = rest + Groups{I(72, c.justification), R(11, 2.0), R(21, 3.0), R(31, 4.0)};
    Groups attdef = groups_written_by([] { write_attdef(0, 0, 0, "v", "p", "T"); });
    Groups attrib = groups_written_by([] { write_attrib(0, 0, 0, "v", "T"); });
    // The slices below start at group 70: five head groups, four for place and height, then three
    // strings in ATTDEF (12) but two in ATTRIB (11), which has no prompt.
    const std::string what = "rotation " + std::to_string(c.rotation) + " field " + std::to_string(c.field_length);
    // ATTDEF writes its rotation always, ATTRIB only when it is not zero.
    EXPECT_EQ(Groups(attdef.begin() + 12, attdef.end()), after_70 + Groups{R(50, c.rotation)} + rest) << what;
    Groups attrib_rotation;
    if (c.rotation != 0.0) attrib_rotation.push_back(R(50, c.rotation));
    EXPECT_EQ(Groups(attrib.begin() + 11, attrib.end()), after_70 + attrib_rotation + rest) << what;
  }
}

TEST_F(Entities, ShapeWritesNonZeroOptionsOnly) {
  const Groups fixed = head("SHAPE") + Groups{R(10, 1), R(20, 2), R(40, 3), S(2, "BOX")};
  struct Case {
    double rotation, scale, oblique;
    Groups options;
  };
  // Only zero leaves an option out, so a scale of 1.0 is still written and -0.0 is not. Options
  // that remain keep the order 50, 41, 51.
  const Case cases[] = {
      {0.0, 0.0, 0.0, {}},
      {-0.0, -0.0, -0.0, {}},
      {0.0, 1.0, 0.0, {R(41, 1.0)}},
      {90.0, 0.0, -0.5, {R(50, 90.0), R(51, -0.5)}},
      {90.0, 2.0, 15.0, {R(50, 90.0), R(41, 2.0), R(51, 15.0)}},
  };
  for (const Case& c : cases) {
    Groups groups = groups_written_by([&] { write_shape("BOX", 1, 2, 3, c.rotation, c.scale, c.oblique); });
    EXPECT_EQ(groups, fixed + c.options) << c.rotation << " " << c.scale << " " << c.oblique;
  }
}

TEST_F(Entities, PolylineVerticesAndSeqend) {
  EntityProperties.layer_name = "0";
  EntityProperties.color_number = 1;
  // POLYLINE and each VERTEX repeat all four properties, while SEQEND carries the layer alone.
  const Groups props = {S(8, "0"), I(62, 1), S(6, ""), R(39, 0.0)};
  Groups groups = groups_written_by([] {
    write_polyline(1, 0.5, 0.25);
    write_vertex(1, 2, 3, 4, 5);
    write_vertex(6, 7, 8, 9, 10);
    write_seqend();
  });
  EXPECT_EQ(groups, (Groups{S(0, "POLYLINE")} + props + Groups{I(70, 1), I(66, 1), R(40, 0.5), R(41, 0.25)} +
                        Groups{S(0, "VERTEX")} + props + Groups{R(10, 1), R(20, 2), R(40, 3), R(41, 4), R(42, 5)} +
                        Groups{S(0, "VERTEX")} + props + Groups{R(10, 6), R(20, 7), R(40, 8), R(41, 9), R(42, 10)} +
                        Groups{S(0, "SEQEND"), S(8, "0")}));
}

TEST_F(Entities, InsertWritesAttributesFlagAndArrayOnlyWhenSet) {
  const Groups placement = {R(10, 1), R(20, 2), R(30, 3), R(41, 4), R(42, 5), R(43, 6), R(50, 7)};
  struct Case {
    std::int16_t attributes_follow, columns, rows;
    Groups before_name, array;
  };
  // The column count alone decides the array: 2 columns and 0 rows write all four groups, 0
  // columns and 5 rows write none. The attributes flag is written for any of the nonzero values
  // here, -3 included, unchanged.
  const Case cases[] = {
      {0, 0, 0, {}, {}},
      {1, 3, 2, {I(66, 1)}, {I(70, 3), I(71, 2), R(44, 8), R(45, 9)}},
      {0, 0, 5, {}, {}},
      {0, 2, 0, {}, {I(70, 2), I(71, 0), R(44, 8), R(45, 9)}},
      {-3, 0, 0, {I(66, -3)}, {}},
  };
  for (const Case& c : cases) {
    InsertRecord insert;
    insert.attributes_follow = c.attributes_follow;
    insert.block_name = std::string(40, 'B');
    insert.x = 1, insert.y = 2, insert.z = 3;
    insert.x_scale = 4, insert.y_scale = 5, insert.z_scale = 6;
    insert.rotation = 7;
    insert.column_count = c.columns;
    insert.row_count = c.rows;
    insert.column_spacing = 8;
    insert.row_spacing = 9;
    Groups groups = groups_written_by([&] { write_insert(insert); });
    EXPECT_EQ(groups, head("INSERT") + c.before_name + Groups{S(2, std::string(40, 'B'))} + placement + c.array)
        << c.attributes_follow << " " << c.columns << " " << c.rows;
  }
}

TEST_F(Entities, BlockHasTheFullHeadAndEndblkNone) {
  // Non-default properties make it visible that BLOCK takes them and that ENDBLK is written with
  // its type only.
  EntityProperties = {"L", "DASHED", 4, 1.5};
  Groups groups = groups_written_by([] {
    write_block("DOOR", 2, 1, 2, 3);
    write_endblk();
  });
  EXPECT_EQ(groups, (Groups{S(0, "BLOCK"), S(8, "L"), I(62, 4), S(6, "DASHED"), R(39, 1.5), S(2, "DOOR"), I(70, 2),
                                 R(10, 1), R(20, 2), R(30, 3), S(0, "ENDBLK")}));
}

}  // namespace
