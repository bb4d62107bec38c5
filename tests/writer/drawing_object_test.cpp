// Drawings as objects of the program's own: several composed at once on threads, the groups of
// 16-bit codes a program writes itself, and the encoding of texts in each release.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "writer/output/text_encoding.h"
#include "writer/records/drawing_internals.h"
#include "tests/support/program_run.h"
#include "tests/writer/later_groups.h"
#include "tests/writer/writer_fixture.h"

namespace {

using namespace writer;

// A drawing with something of every part of the writer, extended data of 16-bit codes among it,
// composed on `d`, which is open.
void compose_contents(Drawing& d, const std::string& release, int lines) {
  d.header.acadver = release;
  write_sentinel(d);
  write_header_section(d);
  add_linetype(d, DEFAULT_LINETYPES[0]);
  add_layer(d, "WALLS", 0, 5, "DASHED");
  add_style(d, {.name = "NOTES", .width_factor = 1.0, .font = "romans"});
  add_block(d, "DOOR");
  write_tables_section(d);
  begin_section(d);
  write_group(d, 2, "BLOCKS");
  write_block(d, "DOOR", 0, 0.0, 0.0, 0.0);
  write_arc(d, 0.0, 0.0, 0.9, 0.0, 90.0);
  write_endblk(d);
  write_group(d, 0, "ENDSEC");
  begin_section(d);
  write_group(d, 2, "ENTITIES");
  d.entity.layer_name = "WALLS";
  reset_text_defaults(d);
  d.text.style_name = "NOTES";
  for (int i = 0; i < lines; ++i) {
    write_line(d, i, 0.5 * i, i + 1.0, 1e-7 * i);
    write_text(d, i, 2.0, 0.0, "\u00D8 " + std::to_string(i) + " \u03A9");
  }
  const bool later = release >= "AC1015";
  if (later) {
    write_group(d, 1001, "ACAD");
    write_group_string(d, 1000, "a note of the program's own");
    write_group_int16(d, 1070, -3);
    write_group_int32(d, 1071, 70000);
    write_group_real(d, 1040, 2.5);
    write_group_bytes(d, 1004, std::string(130, '\x5a'));
  }
  write_polyline(d, 1, 0.0, 0.0);
  write_vertex(d, 0.0, 0.0, 0.0, 0.0, 0.0);
  write_vertex(d, 1.0, 0.0, 0.0, 0.0, 1.0);
  write_seqend(d);
  InsertRecord door;
  door.block_name = "DOOR";
  door.x = 3.0;
  write_insert(d, door);
  write_group(d, 0, "ENDSEC");
  end_drawing(d);
  close_output(d);
}

// The sample drawing composed on `d` at `path`.
void compose_sample(Drawing& d, const std::string& path, const std::string& release, DrawingEncoding encoding,
                    int lines = 150) {
  open_output(d, path.c_str(), 0, FailureMode::Throw, encoding);
  compose_contents(d, release, lines);
}

// The default drawing's records as at program start.
void reset_default_drawing() {
  Drawing& d = default_drawing();
  d.header = {};
  d.tables = {};
  d.viewport = {};
  d.entity = {};
  d.text = {};
  d.attributes = {};
}

struct Sample {
  std::string release;
  DrawingEncoding encoding;
};

const Sample SAMPLES[] = {{"AC1032", DrawingEncoding::Binary}, {"AC1006", DrawingEncoding::Ascii},
                          {"AC1015", DrawingEncoding::Ascii}, {"AC1021", DrawingEncoding::Binary}};

// Four drawings at once, two of them the process's default drawing and a Drawing of the
// thread's own, one after another on each thread many times over: each file is the drawing
// that one drawing composed alone gives.
TEST(DrawingObject, DrawingsOnThreadsAreEachTheDrawingComposedAlone) {
  TempDir dir;
  std::vector<std::string> alone;
  for (const Sample& sample : SAMPLES) {
    Drawing d;
    const std::string path = dir.file("alone-" + sample.release + ".dxf");
    compose_sample(d, path, sample.release, sample.encoding);
    alone.push_back(read_file(path));
  }
  constexpr int ROUNDS = 8;
  std::vector<std::thread> threads;
  for (std::size_t s = 0; s < std::size(SAMPLES); ++s) {
    threads.emplace_back([&, s] {
      for (int round = 0; round < ROUNDS; ++round) {
        const std::string path = dir.file("thread-" + std::to_string(s) + "-" + std::to_string(round) + ".dxf");
        if (s == 0) {
          reset_default_drawing();
          compose_sample(default_drawing(), path, SAMPLES[s].release, SAMPLES[s].encoding);
        } else {
          Drawing d;
          compose_sample(d, path, SAMPLES[s].release, SAMPLES[s].encoding);
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (std::size_t s = 0; s < std::size(SAMPLES); ++s) {
    for (int round = 0; round < ROUNDS; ++round) {
      const std::string path = dir.file("thread-" + std::to_string(s) + "-" + std::to_string(round) + ".dxf");
      EXPECT_TRUE(read_file(path) == alone[s]) << SAMPLES[s].release << " round " << round;
    }
  }
  reset_default_drawing();
}

// The ASCII drawing of a Drawing is what ospreys makes of its binary drawing, extended data and
// binary data of more than one group included, and $HANDSEED filled in long after its bytes
// left the output's buffer.
TEST(DrawingObject, AsciiWithExtendedDataIsWhatOspreysMakesOfTheBinary) {
  TempDir dir;
  for (const std::string release : {"AC1015", "AC1032"}) {
    const std::string binary = dir.file(release + ".dxf");
    const std::string ascii = dir.file(release + ".txt");
    const std::string converted = dir.file(release + "-converted.txt");
    Drawing first;
    compose_sample(first, binary, release, DrawingEncoding::Binary, 3000);
    Drawing second;
    compose_sample(second, ascii, release, DrawingEncoding::Ascii, 3000);
    ASSERT_GT(read_file(ascii).size(), 2 * OutputFile::DEFAULT_CAPACITY);
    ProgramRun run = run_program(OSPREYS_PATH, {binary, converted});
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_TRUE(read_file(ascii) == read_file(converted)) << release;
  }
}

// A drawing composed in memory holds the bytes of its file, $HANDSEED filled in after its bytes
// left the buffer among them; a failure keeps every byte before it and ends the drawing.
TEST(DrawingObject, DrawingInMemoryHoldsTheBytesOfItsFile) {
  TempDir dir;
  for (const Sample& sample : SAMPLES) {
    SCOPED_TRACE(sample.release);
    const std::string path = dir.file("file.dxf");
    Drawing on_file;
    compose_sample(on_file, path, sample.release, sample.encoding, 3000);
    std::string memory = "kept";  // what the sink held before stays ahead of the drawing
    Drawing in_memory;
    open_output_in_memory(in_memory, memory, FailureMode::Throw, sample.encoding);
    compose_contents(in_memory, sample.release, 3000);
    ASSERT_GT(memory.size(), 2 * OutputFile::DEFAULT_CAPACITY);
    EXPECT_TRUE(memory == "kept" + read_file(path));
  }
  std::string memory;
  Drawing d;
  open_output_in_memory(d, memory, FailureMode::Throw);
  d.header.acadver = "AC1032";
  write_sentinel(d);
  write_header_section(d);
  const std::int64_t written = drawing_end_position(d.output);
  const Report report = report_of([&] { write_group_real(d, 70, 1.0); });
  EXPECT_EQ(report.code, 47);
  EXPECT_EQ(static_cast<std::int64_t>(memory.size()), written);
  EXPECT_FALSE(drawing_output_open(d.output));
}

// The groups a program writes itself in a later drawing take 16-bit codes, each value of its
// code's kind; binary data longer than a group holds is written as several groups.
TEST(DrawingObject, ProgramGroupsOfSixteenBitCodes) {
  TempDir dir;
  const std::string path = dir.file("xdata.dxf");
  Drawing d;
  compose_sample(d, path, "AC1027", DrawingEncoding::Binary);
  const LaterGroups entities = section_body(decode_later_drawing(read_file(path)), "ENTITIES");
  const LaterGroups expected = {LS(1001, "ACAD"),  LS(1000, "a note of the program's own"),
                                LI(1070, -3),      LI(1071, 70000),
                                LR(1040, 2.5),     LS(1004, std::string(127, '\x5a')),
                                LS(1004, "ZZZ"),   LS(0, "POLYLINE")};
  auto start = std::search(entities.begin(), entities.end(), expected.begin(), expected.begin() + 1);
  ASSERT_NE(start, entities.end());
  EXPECT_EQ(LaterGroups(start, start + static_cast<std::ptrdiff_t>(expected.size())), expected);
}

// A value of another kind than its code holds, and a code beyond release 10's, are refused
// before anything of the group is written.
TEST(DrawingObject, GroupOfAnotherKindIsRefused) {
  TempDir dir;
  struct Case {
    std::string release;
    std::function<void(Drawing&)> write;
    std::string message;
  };
  const std::int16_t small = 1;
  const std::vector<Case> cases = {
      {"AC1032", [](Drawing& d) { write_group_real(d, 70, 1.0); }, "Group code 70 has another kind of value in an R2018 drawing"},
      {"AC1018", [](Drawing& d) { write_group_int16(d, 1071, 1); }, "Group code 1071 has another kind of value in an R2004 drawing"},
      {"AC1015", [&](Drawing& d) { write_group(d, 90, &small); }, "Group code 90 has another kind of value in an R2000 drawing"},
      {"AC1015", [](Drawing& d) { write_group(d, 310, "bytes"); }, "Group code 310 has another kind of value in an R2000 drawing"},
      {"AC1006", [](Drawing& d) { write_group(d, 1000, "note"); }, "Group code 1000 has no value in a release-10 drawing"},
      {"AC1006", [](Drawing& d) { write_group_int32(d, 90, 1); }, "Group code 90 has another kind of value in a release-10 drawing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Drawing d(FailureMode::Throw);
    const std::string path = dir.file("refused.dxf");
    open_output(d, path.c_str(), 0);
    d.header.acadver = c.release;
    write_sentinel(d);
    write_header_section(d);
    write_tables_section(d);
    std::int64_t written = static_cast<std::int64_t>(read_file(path).size());
    const Report report = report_of([&] {
      written = drawing_end_position(d.output);
      c.write(d);
    });
    EXPECT_TRUE(report.plain);
    EXPECT_EQ(report.code, 47);
    EXPECT_EQ(report.message, c.message);
    EXPECT_EQ(static_cast<std::int64_t>(read_file(path).size()), written);
  }
}

TEST(TextEncoding, Ansi1252WithUnicodeEscapesForEverythingElse) {
  struct Case {
    std::string text;
    std::string encoded;
  };
  const Case cases[] = {
      {"plain ASCII", "plain ASCII"},
      {"\u00D8 6, 45\u00B0", "\xD8 6, 45\xB0"},
      {"\u20AC \u2122 \u0178", "\x80 \x99 \x9F"},   // the code page's own between 0x80 and 0x9F
      {"\u03A9\u0085", "\\U+03A9\\U+0085"},          // a Greek letter; a C1 control it has not
      {"\U0001F600", "\\U+D83D\\U+DE00"},            // beyond 16 bits: both UTF-16 units
      {"\xFF \xC3 \xC0\x80 \xED\xA0\x80", "\xFF \xC3 \xC0\x80 \xED\xA0\x80"},  // no UTF-8: kept
  };
  for (const Case& c : cases) {
    std::string encoded;
    const std::string result = encode_text(c.text, TextEncoding::Ansi1252, encoded) ? encoded : c.text;
    EXPECT_EQ(result, c.encoded) << c.text;
  }
  std::string untouched;
  EXPECT_FALSE(encode_text("\u03A9", TextEncoding::Utf8, untouched));
  EXPECT_FALSE(encode_text("\u03A9", TextEncoding::AsGiven, untouched));
}

// Which encoding each release's texts get: release 10 the program's bytes, R2000 and R2004 the
// code page, the later releases UTF-8.
TEST(TextEncoding, EachReleaseEncodesItsTexts) {
  TempDir dir;
  const std::string text = std::string("\u00D8 7 \u03A9") + '\0';
  const std::string ansi = std::string("\xD8 7 \\U+03A9") + '\0';
  for (const auto& [release, expected] : std::vector<std::pair<std::string, std::string>>{
           {"AC1006", text}, {"AC1015", ansi}, {"AC1018", ansi}, {"AC1021", text}, {"AC1032", text}}) {
    const std::string path = dir.file(release + ".dxf");
    Drawing d;
    compose_sample(d, path, release, DrawingEncoding::Binary);
    const std::string bytes = read_file(path);
    EXPECT_NE(bytes.find(expected), std::string::npos) << release;
    if (expected != text) {
      EXPECT_EQ(bytes.find(text), std::string::npos) << release;
    }
  }
}

}  // namespace
