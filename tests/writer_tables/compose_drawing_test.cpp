// The tutorial program end to end: it composes its drawing, ospreys converts that to ASCII, and
// the ASCII drawing has the structure a reader of drawings expects.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"
#include "tests/writer_tables/drawing_groups.h"

namespace {

// One section: its name and the groups between its name and its 0 "ENDSEC".
struct Section {
  std::string name;
  std::vector<TextGroup> body;
};

// The sections in order. Fails the test when a section is not closed before the next one opens
// or before the end, or when anything but a section stands between them.
std::vector<Section> sections_of(const std::vector<TextGroup>& groups) {
  std::vector<Section> sections;
  std::size_t i = 0;
  while (i < groups.size() && !(groups[i].code == 0 && groups[i].value == "EOF")) {
    EXPECT_TRUE(groups[i].code == 0 && groups[i].value == "SECTION") << "group " << i;
    EXPECT_TRUE(i + 1 < groups.size() && groups[i + 1].code == 2) << "group " << i + 1;
    if (i + 1 >= groups.size()) break;
    Section section{groups[i + 1].value, {}};
    i += 2;
    while (i < groups.size() && !(groups[i].code == 0 && groups[i].value == "ENDSEC")) {
      EXPECT_FALSE(groups[i].code == 0 && (groups[i].value == "SECTION" || groups[i].value == "EOF"))
          << section.name << " is not closed before group " << i;
      section.body.push_back(groups[i++]);
    }
    ++i;  // the ENDSEC
    sections.push_back(std::move(section));
  }
  return sections;
}

// One entity or table entry: its 0 group's value and the groups up to the next 0 group.
struct Item {
  std::string type;
  std::vector<TextGroup> groups;
  const std::string* find(int code) const {
    for (const TextGroup& g : groups) {
      if (g.code == code) return &g.value;
    }
    return nullptr;
  }
};

std::vector<Item> items_of(const std::vector<TextGroup>& body) {
  std::vector<Item> items;
  for (const TextGroup& g : body) {
    if (g.code == 0) {
      items.push_back({g.value, {}});
    } else {
      EXPECT_FALSE(items.empty()) << "group " << g.code << " before any 0 group";
      if (!items.empty()) items.back().groups.push_back(g);
    }
  }
  return items;
}

std::vector<std::string> types_of(const std::vector<Item>& items) {
  std::vector<std::string> types;
  for (const Item& item : items) types.push_back(item.type);
  return types;
}

// A table: its name, the count at its head and its entries.
struct Table {
  std::string name;
  int count = -1;
  std::vector<Item> entries;
};

std::vector<Table> tables_of(const std::vector<TextGroup>& body) {
  std::vector<Table> tables;
  std::vector<Item> items = items_of(body);
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].type != "TABLE") {
      ADD_FAILURE() << items[i].type << " outside a table";
      continue;
    }
    Table table;
    if (const std::string* name = items[i].find(2)) table.name = *name;
    if (const std::string* count = items[i].find(70)) table.count = std::stoi(*count);
    for (++i; i < items.size() && items[i].type != "ENDTAB"; ++i) {
      EXPECT_EQ(items[i].type, table.name) << "entry of table " << table.name;
      table.entries.push_back(items[i]);
    }
    EXPECT_LT(i, items.size()) << "table " << table.name << " has no ENDTAB";
    tables.push_back(std::move(table));
  }
  return tables;
}

// Every entity's group 8, 6 and 7 names something the tables hold.
void expect_names_in_tables(const std::vector<Item>& entities, const std::set<std::string>& layers,
                            const std::set<std::string>& linetypes,
                            const std::set<std::string>& styles) {
  for (const Item& entity : entities) {
    SCOPED_TRACE(entity.type);
    if (const std::string* layer = entity.find(8)) {
      EXPECT_TRUE(layers.count(*layer)) << *layer;
    }
    if (const std::string* linetype = entity.find(6); linetype && *linetype != "BYLAYER") {
      EXPECT_TRUE(linetypes.count(*linetype)) << *linetype;
    }
    if (const std::string* style = entity.find(7)) {
      EXPECT_TRUE(styles.count(*style)) << *style;
    }
  }
}

TEST(ComposeDrawing, ConvertsToAWellFormedAsciiDrawing) {
  TempDir dir;
  const std::string binary = dir.file("composed.dxf");
  const std::string ascii = dir.file("composed.txt");

  ProgramRun compose = run_program(COMPOSE_DRAWING_PATH, {binary});
  ASSERT_EQ(compose.status, 0) << compose.out << compose.err;
  const std::string bytes = read_file(binary);
  ASSERT_EQ(bytes.substr(0, 22), SENTINEL);

  ProgramRun convert = run_program(OSPREYS_PATH, {binary, ascii});
  EXPECT_EQ(convert.status, 0);
  EXPECT_TRUE(convert.out.ends_with("\nConvertion complete.")) << convert.out;
  EXPECT_EQ(convert.err, "");

  const std::vector<TextGroup> groups = split_ascii_groups(read_file(ascii));
  ASSERT_FALSE(groups.empty());
  EXPECT_EQ(groups.back().code, 0);
  EXPECT_EQ(groups.back().value, "EOF");

  // The conversion kept every group: the same codes, and the same strings, as the binary file.
  const std::vector<Group> written = decode_groups(std::string_view(bytes).substr(22));
  ASSERT_EQ(written.size(), groups.size());
  for (std::size_t i = 0; i < groups.size(); ++i) {
    ASSERT_EQ(written[i].code, groups[i].code) << "group " << i;
    if (const auto* text = std::get_if<std::string>(&written[i].value)) {
      ASSERT_EQ(*text, groups[i].value) << "group " << i;
    }
  }

  const std::vector<Section> sections = sections_of(groups);
  std::vector<std::string> names;
  for (const Section& s : sections) names.push_back(s.name);
  ASSERT_EQ(names, (std::vector<std::string>{"HEADER", "TABLES", "BLOCKS", "ENTITIES"}));

  // The tables, in their fixed order, each headed by the number of its entries.
  const std::vector<Table> tables = tables_of(sections[1].body);
  std::vector<std::string> table_names;
  for (const Table& t : tables) {
    table_names.push_back(t.name);
    EXPECT_EQ(t.count, static_cast<int>(t.entries.size())) << t.name;
  }
  ASSERT_EQ(table_names, (std::vector<std::string>{"VPORT", "STYLE", "LTYPE", "LAYER"}));
  EXPECT_EQ(tables[0].entries.size(), 1u);
  EXPECT_EQ(*tables[0].entries[0].find(2), "*ACTIVE");
  std::map<std::string, std::set<std::string>> entry_names;
  for (const Table& t : tables) {
    for (const Item& entry : t.entries) {
      entry_names[t.name].insert(*entry.find(2));
      if (t.name == "STYLE" || t.name == "LTYPE") {
        EXPECT_EQ(std::stoi(*entry.find(70)) & 64, 64) << t.name << " " << *entry.find(2);
      }
    }
  }
  EXPECT_TRUE(entry_names["LTYPE"].count("DASHED"));
  for (const Item& layer : tables[3].entries) {
    EXPECT_TRUE(entry_names["LTYPE"].count(*layer.find(6))) << "layer " << *layer.find(2);
  }

  // A block holding an attribute definition.
  const std::vector<Item> block = items_of(sections[2].body);
  ASSERT_GE(block.size(), 3u);
  EXPECT_EQ(block.front().type, "BLOCK");
  EXPECT_EQ(block.back().type, "ENDBLK");
  const std::vector<std::string> block_types = types_of(block);
  EXPECT_EQ(std::count(block_types.begin(), block_types.end(), "ATTDEF"), 1);
  const std::string block_name = *block.front().find(2);
  expect_names_in_tables(block, entry_names["LAYER"], entry_names["LTYPE"], entry_names["STYLE"]);

  // Every kind of entity; the polyline's vertices and the insert's attributes each closed by a
  // SEQEND.
  const std::vector<Item> entities = items_of(sections[3].body);
  EXPECT_EQ(types_of(entities),
            (std::vector<std::string>{"LINE", "CIRCLE", "ARC", "POINT", "TRACE", "SOLID", "TEXT",
                                      "SHAPE", "POLYLINE", "VERTEX", "VERTEX", "VERTEX", "VERTEX",
                                      "SEQEND", "INSERT", "ATTRIB", "SEQEND"}));
  expect_names_in_tables(entities, entry_names["LAYER"], entry_names["LTYPE"], entry_names["STYLE"]);
  for (const Item& entity : entities) {
    if (entity.type == "POLYLINE" || entity.type == "INSERT") {
      ASSERT_NE(entity.find(66), nullptr) << entity.type;
      EXPECT_EQ(*entity.find(66), "1") << entity.type;
    }
    if (entity.type == "INSERT") {
      EXPECT_EQ(*entity.find(2), block_name);
    }
    // Each attribute fills in a field that the block defines.
    if (entity.type == "ATTRIB") {
      bool defined = false;
      for (const Item& item : block) defined |= item.type == "ATTDEF" && *item.find(2) == *entity.find(2);
      EXPECT_TRUE(defined) << "attribute tag " << *entity.find(2);
    }
  }
}

// The R2000 drawing of the tutorial program: ospreys converts it to ASCII and kestrel gives back
// the same bytes.
TEST(ComposeDrawing, R2000DrawingConvertsBothWaysUnchanged) {
  TempDir dir;
  const std::string binary = dir.file("r2000.dxf");
  const std::string ascii = dir.file("r2000.txt");
  const std::string back = dir.file("back.dxf");
  ProgramRun compose = run_program(COMPOSE_DRAWING_PATH, {"--r2000", binary});
  ASSERT_EQ(compose.status, 0) << compose.out << compose.err;
  ProgramRun to_ascii = run_program(OSPREYS_PATH, {binary, ascii});
  ASSERT_EQ(to_ascii.status, 0) << to_ascii.out;
  const std::vector<TextGroup> groups = split_ascii_groups(read_file(ascii));
  ASSERT_GE(groups.size(), 4u);
  EXPECT_EQ(groups[3].value, "AC1015");
  EXPECT_EQ(groups.back().value, "EOF");
  ProgramRun to_binary = run_program(KESTREL_PATH, {ascii, back});
  ASSERT_EQ(to_binary.status, 0) << to_binary.out;
  EXPECT_TRUE(read_file(back) == read_file(binary));
}

const char* const LATER_RELEASES[] = {"AC1015", "AC1018", "AC1021", "AC1024", "AC1027", "AC1032"};

// The tutorial's drawing of `release` in `encoding` ("" or "--ascii"), at `path`.
void compose(const std::string& release, const std::string& encoding, const std::string& path) {
  std::vector<std::string> args = {"--release", release};
  if (!encoding.empty()) args.push_back(encoding);
  args.push_back(path);
  ProgramRun run = run_program(COMPOSE_DRAWING_PATH, args);
  ASSERT_EQ(run.status, 0) << release << " " << encoding << run.out << run.err;
}

// The same drawing in ASCII is, byte for byte, what ospreys makes of the binary one, in every
// release, release 10 and a release-10 drawing that names R11/R12 included.
TEST(ComposeDrawing, AsciiDrawingIsWhatOspreysMakesOfTheBinaryOne) {
  TempDir dir;
  std::vector<std::string> releases = {"AC1006", "AC1009"};
  releases.insert(releases.end(), std::begin(LATER_RELEASES), std::end(LATER_RELEASES));
  for (const std::string& release : releases) {
    const std::string binary = dir.file(release + ".dxf");
    const std::string ascii = dir.file(release + ".txt");
    const std::string converted = dir.file(release + "-converted.txt");
    compose(release, "", binary);
    compose(release, "--ascii", ascii);
    ProgramRun convert = run_program(OSPREYS_PATH, {binary, converted});
    ASSERT_EQ(convert.status, 0) << convert.out;
    EXPECT_TRUE(read_file(ascii) == read_file(converted)) << release;
    EXPECT_EQ(split_ascii_groups(read_file(ascii))[3].value, release);
  }
}

// The release rule as the example meets it: a later release the writer does not compose ends
// the program with report 42 and a file holding the sentinel alone; a name that claims no later
// release composes release 10, the same bytes as AC1006 but for the name.
TEST(ComposeDrawing, ReleaseRuleOfTheHeader) {
  TempDir dir;
  const std::string refused = dir.file("refused.dxf");
  ProgramRun run = run_program(COMPOSE_DRAWING_PATH, {"--release", "AC1012", refused});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out,
            " Can't compose a drawing of release AC1012 ($ACADVER release 10, AC1015, AC1018, AC1021, AC1024, "
            "AC1027, AC1032)  42\n");
  EXPECT_EQ(read_file(refused), std::string("AutoCAD Binary DXF\r\n\x1a\0", 22));

  compose("AC1006", "", dir.file("AC1006.dxf"));
  compose("PLATE1", "", dir.file("PLATE1.dxf"));
  std::string expected = read_file(dir.file("AC1006.dxf"));
  expected.replace(expected.find("AC1006"), 6, "PLATE1");
  EXPECT_TRUE(read_file(dir.file("PLATE1.dxf")) == expected);
}

TEST(ComposeDrawing, UsageForAnUnknownOptionOrNoOutput) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {}, {"--release"}, {"--binary", "out.dxf"}, {"--ascii"}, {"a.dxf", "b.dxf"}}) {
    ProgramRun run = run_program(COMPOSE_DRAWING_PATH, args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "usage: compose_drawing [--release ACnnnn] [--ascii] output_file\n");
  }
}

// A real reader: ezdxf loads the tutorial's drawing of every later release, binary and ASCII,
// audits it without an error or a fix, and finds what the program wrote, the title block's
// text beyond ASCII among it.
TEST(ComposeDrawing, EveryLaterReleasePassesTheAuditOfEzdxf) {
  if (std::string(READER_PYTHON).empty()) GTEST_SKIP() << "no python3 to run ezdxf with";
  TempDir dir;
  for (const std::string release : LATER_RELEASES) {
    for (const std::string encoding : {"", "--ascii"}) {
      SCOPED_TRACE(release + " " + encoding);
      const std::string path = dir.file(release + encoding + ".dxf");
      compose(release, encoding, path);
      ProgramRun audit = run_program(READER_PYTHON, {EZDXF_AUDIT_SCRIPT, path});
      if (audit.status == 77) GTEST_SKIP() << "ezdxf is not installed (Debian: python3-ezdxf)";
      ASSERT_EQ(audit.status, 0) << audit.out << audit.err;
      // One line per finding or list: its first word (with the name, for a block's list) and the rest.
      std::map<std::string, std::string> lines;
      std::istringstream printed(audit.out);
      for (std::string line; std::getline(printed, line);) {
        std::string key = line.substr(0, line.find(' '));
        if (key == "block") key = line.substr(0, line.find(' ', key.size() + 1));
        EXPECT_TRUE(key != "error" && key != "fix") << line;
        lines[key] = key.size() < line.size() ? line.substr(key.size() + 1) : "";
      }
      EXPECT_EQ(lines["release"], release);
      EXPECT_EQ(lines["entities"], "LINE CIRCLE ARC POINT TRACE SOLID TEXT SHAPE POLYLINE INSERT");
      EXPECT_TRUE(lines["layers"].starts_with("0 OUTLINE HIDDEN CENTERLINES NOTES")) << lines["layers"];
      EXPECT_EQ(lines["linetypes"], "ByBlock ByLayer CONTINUOUS DASHED HIDDEN CENTER PHANTOM DOT DASHPOT BORDER");
      EXPECT_EQ(lines["styles"], "Standard NOTES (shapes)");
      EXPECT_EQ(lines["blocks"], "*Model_Space *Paper_Space TITLE");
      EXPECT_EQ(lines["block TITLE"], "LINE LINE LINE LINE ATTDEF TEXT");
      EXPECT_EQ(lines["texts"], "BRACKET PLATE, 6 MM STEEL | HOLES \u00D8 6, CHAMFER 45\u00B0");
    }
  }
}

}  // namespace
