// The HEADER section: its figures with every default, point variables, and setting a variable
// by its field or by its name.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/writer/writer_fixture.h"

namespace {

using HeaderSection = WriterTest;

// The groups of the variable called `name`: its value groups after its group 9.
std::vector<Group> variable_groups(const std::vector<Group>& section, const std::string& name) {
  for (std::size_t i = 0; i < section.size(); ++i) {
    // The values run up to the next group 9 or to ENDSEC. Without the second stop, $WORLDVIEW, the
    // last variable, would take the section's end as one of its values.
    if (section[i] == S(9, name)) {
      std::size_t end = i + 1;
      while (end < section.size() && section[end].code != 9 && !(section[end] == S(0, "ENDSEC"))) ++end;
      return {section.begin() + static_cast<std::ptrdiff_t>(i + 1), section.begin() + static_cast<std::ptrdiff_t>(end)};
    }
  }
  // A name that is not in the section gives no groups, which fails against the expected values, as
  // those are not empty.
  return {};
}

TEST_F(HeaderSection, DefaultSectionIs224GroupsIn1716Bytes) {
  std::string bytes = bytes_written_by(write_header_section);
  EXPECT_EQ(bytes.size(), 1716u);
  std::vector<Group> groups = decode_groups(bytes);
  // 104 names, 117 values and 3 groups for the section itself: SECTION, HEADER and ENDSEC. Of the
  // values, 95 belong to variables with a single one, 10 to the five 2D points and 12 to the four
  // 3D points.
  ASSERT_EQ(groups.size(), 224u);
  const std::vector<Group> head = {S(0, "SECTION"), S(2, "HEADER"), S(9, "$ACADVER"), S(1, "AC1006"),
                                   S(9, "$ANGBASE"), R(50, 0.0),      S(9, "$ANGDIR"),   I(70, 0)};
  EXPECT_EQ(std::vector<Group>(groups.begin(), groups.begin() + 8), head);
  const std::vector<Group> tail = {S(9, "$WORLDVIEW"), I(70, 1), S(0, "ENDSEC")};
  EXPECT_EQ(std::vector<Group>(groups.end() - 3, groups.end()), tail);

  std::set<std::string> names;
  for (const Group& group : groups) {
    if (group.code == 9) names.insert(std::get<std::string>(group.value));
  }
  // The set drops repeated names, so this counts different variables; one written twice would
  // bring it below 104.
  EXPECT_EQ(names.size(), 104u);
}

TEST_F(HeaderSection, PointVariablesWriteOneNameAndTheirCoordinates) {
  struct Case {
    std::string name;
    std::vector<Group> values;
  };
  const Case cases[] = {
      {"$AXISUNIT", {R(10, 1.0), R(20, 1.0)}},
      {"$EXTMAX", {R(10, 10.0), R(20, 10.0)}},
      {"$EXTMIN", {R(10, 0.0), R(20, 0.0)}},
      {"$LIMMIN", {R(10, 0.0), R(20, 0.0)}},
      {"$LIMMAX", {R(10, 1.0), R(20, 1.0)}},
      {"$INSBASE", {R(10, 0.0), R(20, 0.0), R(30, 0.0)}},
      {"$UCSORG", {R(10, 0.0), R(20, 0.0), R(30, 0.0)}},
      {"$UCSXDIR", {R(10, 1.0), R(20, 0.0), R(30, 0.0)}},
      {"$UCSYDIR", {R(10, 0.0), R(20, 1.0), R(30, 0.0)}},
  };
  std::vector<Group> section = groups_written_by(write_header_section);
  for (const Case& c : cases) EXPECT_EQ(variable_groups(section, c.name), c.values) << c.name;
}

// Integers are group 70 and reals 40 but for one each; strings go to the code of what they name.
TEST_F(HeaderSection, EachVariableHasItsValueCode) {
  // Listed in the order the section writes them, so the comparison at the end checks their order
  // along with their codes and defaults.
  const std::vector<Group> strings = {
      S(1, "AC1006"), S(6, "BYLAYER"), S(8, "0"), S(1, ""), S(1, ""), S(1, ""), S(1, ""), S(1, ""), S(5, "0"),
      S(1, ""), S(7, ""), S(2, "")};
  std::vector<Group> section = groups_written_by(write_header_section);
  std::vector<Group> string_values;
  // Each step looks at a name, its value and the group after it. The bound is written as i + 2
  // because size() - 2 would wrap around for a section of fewer than two groups.
  for (std::size_t i = 0; i + 2 < section.size(); ++i) {
    // True when the next name or the section's end follows the first value directly. After $EXTMAX
    // and its group 10 comes a group 20, so points are passed over here.
    bool one_value = section[i + 2].code == 9 || section[i + 2] == S(0, "ENDSEC");
    if (section[i].code != 9 || !one_value) continue;
    const std::string& name = std::get<std::string>(section[i].value);
    const Group& value = section[i + 1];
    if (std::holds_alternative<std::int16_t>(value.value)) EXPECT_EQ(value.code, name == "$CECOLOR" ? 62 : 70) << name;
    else if (std::holds_alternative<double>(value.value)) EXPECT_EQ(value.code, name == "$ANGBASE" ? 50 : 40) << name;
    else string_values.push_back(value);
  }
  EXPECT_EQ(string_values, strings);
}

// Each way of changing a variable changes that variable's groups and no other group.
TEST_F(HeaderSection, ChangingOneVariableChangesOnlyItsGroups) {
  struct Case {
    std::string name;
    std::function<void()> change;
    std::vector<Group> values;
  };
  // Long enough to show a value being cut at a short fixed size. The case below holds it by
  // reference, so it has to outlive the table.
  const std::string long_menu(300, 'm');
  // Both ways of setting are mixed here, by name and by field, over strings, reals, integers and
  // points. Each case lists the value groups expected after the variable's name.
  const Case cases[] = {
      {"$CLAYER", [] { set_header_string("$CLAYER", "WALLS"); }, {S(8, "WALLS")}},
      {"$CLAYER", [] { HeaderVariables.clayer = "DOORS"; }, {S(8, "DOORS")}},
      {"$MENU", [&] { set_header_string("$MENU", long_menu); }, {S(1, long_menu)}},
      {"$HANDSEED", [] { set_header_string("$HANDSEED", ""); }, {S(5, "")}},
      {"$LTSCALE", [] { set_header_real("$LTSCALE", 2.5); }, {R(40, 2.5)}},
      {"$ANGBASE", [] { HeaderVariables.angbase = -0.0; }, {R(50, -0.0)}},
      {"$LUNITS", [] { set_header_integer("$LUNITS", -7); }, {I(70, -7)}},
      {"$CECOLOR", [] { HeaderVariables.cecolor = 1; }, {I(62, 1)}},
      {"$EXTMAX", [] { set_header_point("$EXTMAX", 100.0, 50.0); }, {R(10, 100.0), R(20, 50.0)}},
      {"$INSBASE", [] { set_header_point("$INSBASE", 1.0, 2.0, 3.0); }, {R(10, 1.0), R(20, 2.0), R(30, 3.0)}},
      {"$UCSYDIR", [] { HeaderVariables.ucsydir.z = 9.0; }, {R(10, 0.0), R(20, 1.0), R(30, 9.0)}},
  };
  const std::vector<Group> defaults = groups_written_by(write_header_section);
  for (const Case& c : cases) {
    // Puts every variable back before the next change. Otherwise the DOORS of one case would still
    // be in the section when the $MENU case is compared with the defaults.
    HeaderVariables = {};
    c.change();
    std::vector<Group> changed = groups_written_by(write_header_section);
    EXPECT_EQ(variable_groups(changed, c.name), c.values) << c.name;
    // The comparison below replaces groups by position, which makes sense only while both sections
    // have the same layout, so a different size ends the test here.
    ASSERT_EQ(changed.size(), defaults.size()) << c.name;
    std::vector<Group> expected = defaults;
    std::size_t at = 0;
    while (!(expected[at] == S(9, c.name))) ++at;
    // Lays the expected values over the defaults right after the name: for $EXTMAX the groups at +
    // 1 and at + 2 become 100 and 50. Comparing whole sections then shows a change to any other
    // variable too.
    for (std::size_t i = 0; i < c.values.size(); ++i) expected[at + 1 + i] = c.values[i];
    EXPECT_EQ(changed, expected) << c.name;
  }
}

TEST_F(HeaderSection, HeaderVariablesAreNotTheEntityProperties) {
  set_header_string("$CLAYER", "HEADER-LAYER");
  set_header_integer("$CECOLOR", 3);
  EntityProperties.layer_name = "ENTITY-LAYER";
  std::vector<Group> groups = groups_written_by([] {
    write_header_section();
    write_point(0.0, 0.0);
  });
  EXPECT_EQ(variable_groups(groups, "$CLAYER"), std::vector<Group>{S(8, "HEADER-LAYER")});
  // The point follows the header's ENDSEC, so its groups are counted from the end: the layer is
  // sixth from last and the colour fifth. The colour stays 0 although $CECOLOR was set to 3.
  EXPECT_EQ(groups[groups.size() - 6], S(8, "ENTITY-LAYER"));
  EXPECT_EQ(groups[groups.size() - 5], I(62, 0));
}

TEST_F(HeaderSection, SettingByAnUnknownNameIsRefused) {
  // Names must match exactly: a missing dollar sign, small letters, an empty name or a trailing
  // space makes a name unknown, even where the rest is $CLAYER.
  for (const std::string name : {"$NOSUCH", "CLAYER", "$clayer", "", "$CLAYER "}) {
    Report report = report_of([&] { set_header_string(name, "X"); });
    EXPECT_TRUE(report.plain) << name;
    EXPECT_EQ(report.code, 40) << name;
    EXPECT_EQ(report.message, "Unknown header variable : " + name);
  }
}

TEST_F(HeaderSection, SettingAVariableOfAnotherKindIsRefused) {
  struct Case {
    std::function<void()> set;
    std::string message;
  };
  // No value is converted to fit, not even 1.0 for an integer or 1 for a real. The number of
  // coordinates chooses between a 2D and a 3D point, so two for $INSBASE are refused rather than
  // filled up with a zero.
  const Case cases[] = {
      {[] { set_header_string("$LTSCALE", "2"); }, "Header variable $LTSCALE holds a real, not a string"},
      {[] { set_header_real("$CLAYER", 1.0); }, "Header variable $CLAYER holds a string, not a real"},
      {[] { set_header_real("$LUNITS", 1.0); }, "Header variable $LUNITS holds an integer, not a real"},
      {[] { set_header_integer("$TEXTSIZE", 1); }, "Header variable $TEXTSIZE holds a real, not an integer"},
      {[] { set_header_real("$EXTMAX", 1.0); }, "Header variable $EXTMAX holds a 2D point, not a real"},
      {[] { set_header_point("$EXTMAX", 1.0, 2.0, 3.0); }, "Header variable $EXTMAX holds a 2D point, not a 3D point"},
      {[] { set_header_point("$INSBASE", 1.0, 2.0); }, "Header variable $INSBASE holds a 3D point, not a 2D point"},
      {[] { set_header_point("$LTSCALE", 1.0, 2.0); }, "Header variable $LTSCALE holds a real, not a 2D point"},
  };
  for (const Case& c : cases) {
    Report report = report_of(c.set);
    EXPECT_TRUE(report.plain);
    EXPECT_EQ(report.code, 41);
    EXPECT_EQ(report.message, c.message);
  }
  // A refused setting changes nothing.
  const std::vector<Group> after = groups_written_by(write_header_section);
  // The section after the refusals is already kept above; this reset gives the defaults to compare
  // it with. Had a refused call stored even one coordinate, such as 1.0 for $EXTMAX in place of
  // 10.0, the two would differ.
  HeaderVariables = {};
  EXPECT_EQ(after, groups_written_by(write_header_section));
}

}  // namespace
