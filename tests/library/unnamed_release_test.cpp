// Drawings that name no release ($ACADVER) but hold a later release's codes, on every layer that
// converts them: the C++ library from memory and from files, on one thread and through the
// parallel pipeline with tiny jobs, the C interface, and dxfconvert on real files. Each layer
// must give the release-10 bytes with a warning by default, and with a release named by the
// caller the bytes of the same drawing with $ACADVER first; a drawing that names its release,
// or holds no code above 255 where it is read, gives no warning. kestrel is the reference for
// the bytes and prints what it always printed.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "convert/release_forms/group_encoding.h"
#include "dxfconvert/conversion.h"
#include "dxfconvert/dxfconvert.h"
#include "library/settings_conversion.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

namespace {

const std::string WARNING = "names no release ($ACADVER) but holds group codes above 255: converted by the release-10 rules";

// `count` LINE entities in an ENTITIES section and the EOF group, with full-precision reals;
// entity `owned` (none when -1) also has a 330 owner handle and 100 subclass markers, as a later
// producer writes each entity. Many entities, so that tiny jobs put the owned one in a late job.
std::string entities(int count, int owned) {
  std::string text = "0\nSECTION\n2\nENTITIES\n";
  for (int i = 0; i < count; ++i) {
    text += "0\nLINE\n5\n" + std::to_string(100 + i) + "\n";
    if (i == owned) text += "330\n1F\n100\nAcDbEntity\n";
    text += "8\n0\n";
    if (i == owned) text += "100\nAcDbLine\n";
    text += "10\n1.123456789012345\n20\n" + std::to_string(i) + ".5\n30\n0.0\n11\n-3.25\n21\n4.0\n31\n0.0\n";
  }
  return text + "0\nENDSEC\n0\nEOF\n";
}

std::string header(const std::string& version) {
  return "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\n" + version + "\n0\nENDSEC\n";
}

// What kestrel writes for `input`, which ends in its EOF group unless `ends` is false (the
// report of the missing group follows what was written).
std::string kestrel_output(const std::string& input, bool ends = true) {
  TempDir dir;
  write_file(dir.file("in.dxf"), input);
  const ProgramRun run = run_program(KESTREL_PATH, {dir.file("in.dxf"), dir.file("out.dxb")});
  EXPECT_EQ(run.status, ends ? 0 : 1) << run.out;
  return read_file(dir.file("out.dxb"));
}

// What kestrel writes for `body` after a HEADER naming `version`, with that header's groups
// taken out again: `body` converted in the form the version names.
std::string in_named_form(const std::string& body, const std::string& version) {
  const std::string named = kestrel_output(header(version) + body);
  const std::string header_alone = kestrel_output(header(version), false);
  return named.substr(0, BINARY_SENTINEL_SIZE) + named.substr(header_alone.size());
}

struct Outcome {
  bool completed = false;
  std::string output;
  std::string warning;  // its text; empty for none
  std::string shown;    // what else the layer showed, for a failed expectation
};

// The parallel pipeline on every input, with jobs of a few hundred bytes.
ConversionSettings tiny_jobs() {
  ConversionSettings settings;
  settings.pipeline.min_input = 0;
  settings.pipeline.job_bytes = 300;
  settings.pipeline.workers = 4;
  return settings;
}

Outcome from_result(const dxfconvert::ConversionResult& result, std::string output) {
  return {result.completed(), std::move(output), dxfconvert::warning_text(result.warning), result.report.message};
}

Outcome library_memory(const std::string& input, const std::string& release, unsigned threads,
                       const ConversionSettings& settings = {}) {
  std::string output;
  const dxfconvert::ConversionResult result =
      dxfconvert::convert_memory(input, output, {.threads = threads, .release = release}, settings);
  return from_result(result, output);
}

Outcome library_file(const std::string& input, const std::string& release) {
  TempDir dir;
  write_file(dir.file("in.dxf"), input);
  const dxfconvert::ConversionResult result =
      dxfconvert::convert_file(dir.file("in.dxf").c_str(), dir.file("out.dxb").c_str(), {.threads = 1, .release = release});
  return from_result(result, read_file(dir.file("out.dxb")));
}

Outcome c_memory(const std::string& input, const std::string& release) {
  dxf_handle* handle = dxf_new();
  const dxf_options options = {DXF_DETECT, 1, release.empty() ? nullptr : release.c_str()};
  Outcome outcome;
  outcome.completed = dxf_convert_memory(handle, input.data(), input.size(), &options) == DXF_OK;
  std::size_t size = 0;
  const void* bytes = dxf_output(handle, &size);
  outcome.output.assign(static_cast<const char*>(bytes), size);
  if (const char* warning = dxf_warning_of(handle)) outcome.warning = warning;
  if (const dxf_report* report = dxf_report_of(handle)) outcome.shown = report->message;
  dxf_free(handle);
  return outcome;
}

// dxfconvert as a user runs it: a warning is a line of its own on standard error, the summary
// on standard output, status 0.
Outcome program(const std::string& input, const std::string& release) {
  TempDir dir;
  const std::string in = dir.file("plan.dxf");
  write_file(in, input);
  std::vector<std::string> args;
  if (!release.empty()) args = {"--release", release};
  args.insert(args.end(), {in, dir.file("plan.dxb")});
  const ProgramRun run = run_program(DXFCONVERT_PATH, args);
  Outcome outcome;
  outcome.completed = run.status == 0 && run.out.rfind("1 file: 1 converted, 0 failed", 0) == 0;
  outcome.output = read_file(dir.file("plan.dxb"));
  outcome.shown = run.out;
  // The one line "IN: warning: TEXT", or whatever else was printed, to fail the comparison.
  const std::string prefix = in + ": warning: ";
  outcome.warning = run.err;
  if (run.err.rfind(prefix, 0) == 0 && run.err.find('\n') == run.err.size() - 1) {
    outcome.warning = run.err.substr(prefix.size(), run.err.size() - prefix.size() - 1);
  }
  return outcome;
}

struct Layer {
  const char* name;
  std::function<Outcome(const std::string&, const std::string&)> convert;
};

const std::vector<Layer> LAYERS = {
    {"library, memory, one thread", [](const std::string& in, const std::string& r) { return library_memory(in, r, 1); }},
    {"library, file, one thread", library_file},
    {"library, memory, tiny parallel jobs",
     [](const std::string& in, const std::string& r) { return library_memory(in, r, 0, tiny_jobs()); }},
    {"C interface", c_memory},
    {"dxfconvert", program},
};

struct Case {
  const char* name;
  std::string input;
  std::string release;   // the caller's, empty for none
  std::string expected;  // the output
  bool warns;
};

std::vector<Case> cases() {
  const std::string owned_late = entities(60, 57);
  const std::string owned_first = entities(60, 0);
  const std::string plain = entities(60, -1);
  // Codes above 255 after the EOF group are not part of the drawing.
  const std::string after_end = plain + "330\n1F\n";
  // Read ahead for the release, then by the group reader rather than the loop over lines in place.
  const std::string opening = "330\n1F\n" + plain;
  return {
      {"a 330 in a late entity, by release 10", owned_late, "", kestrel_output(owned_late), true},
      {"a 330 in the first entity, by release 10", owned_first, "", kestrel_output(owned_first), true},
      {"a 330 in a late entity, by AC1021", owned_late, "AC1021", in_named_form(owned_late, "AC1021"), false},
      {"a 330 in the first entity, by AC1009", owned_first, "AC1009", in_named_form(owned_first, "AC1009"), false},
      {"a 330 by release 10 named by the caller", owned_late, "AC1006", kestrel_output(owned_late), false},
      {"a 330 as the first group", opening, "", kestrel_output(opening), true},
      {"a 330 as the first group, by AC1021", opening, "AC1021", in_named_form(opening, "AC1021"), false},
      {"no code above 255", plain, "", kestrel_output(plain), false},
      {"no code above 255, by AC1021", plain, "AC1021", in_named_form(plain, "AC1021"), false},
      {"a 330 after the EOF group", after_end, "", kestrel_output(after_end), false},
      {"AC1006 named by the drawing", header("AC1006") + owned_late, "AC1021", kestrel_output(header("AC1006") + owned_late), false},
      {"AC1015 named by the drawing, AC1009 by the caller", header("AC1015") + owned_late, "AC1009",
       kestrel_output(header("AC1015") + owned_late), false},
  };
}

TEST(UnnamedRelease, EveryLayerWarnsAndTakesTheCallersRelease) {
  const std::vector<Case> all = cases();
  for (const Layer& layer : LAYERS) {
    for (const Case& c : all) {
      SCOPED_TRACE(std::string(layer.name) + ": " + c.name);
      const Outcome got = layer.convert(c.input, c.release);
      EXPECT_TRUE(got.completed) << got.shown;
      EXPECT_TRUE(got.output == c.expected) << got.output.size() << " bytes, expected " << c.expected.size();
      EXPECT_EQ(got.warning, c.warns ? WARNING : "") << got.shown;
    }
  }
}

// Release 10 keeps the low 8 bits: 330 is written as 74, an integer code (1F reads as 1), and
// the 100 markers as the integer 0.
TEST(UnnamedRelease, TheRelease10BytesAreTheWrappedOnes) {
  const std::string output = kestrel_output(entities(1, 0));
  EXPECT_NE(output.find(std::string("\x4a\x01\x00", 3)), std::string::npos);
  EXPECT_NE(output.find(std::string("\x64\x00\x00", 3)), std::string::npos);
}

// kestrel converts by the release-10 rules and prints its fixed texts, nothing more.
TEST(UnnamedRelease, KestrelPrintsWhatItAlwaysPrinted) {
  TempDir dir;
  const std::string in = dir.file("in.dxf");
  const std::string out = dir.file("out.dxb");
  write_file(in, entities(3, 1));
  const ProgramRun run = run_program(KESTREL_PATH, {in, out});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, start_text("ascii", in, "binary", out) + "\nConvertion complete.");
  EXPECT_EQ(run.err, "");
}

// A binary drawing in the 2-byte form without $ACADVER, as the caller's AC1021 made it above:
// with the same release named it goes back to the ASCII of the drawing that names it, less
// those header lines; no warning is possible, as release 10's codes are one byte.
TEST(UnnamedRelease, ABinaryDrawingTakesTheCallersReleaseToo) {
  const std::string body = entities(5, 2);
  const std::string binary = in_named_form(body, "AC1021");
  std::string named_ascii;
  ASSERT_TRUE(dxfconvert::convert_memory(kestrel_output(header("AC1021") + body), named_ascii, {.threads = 1}));
  std::string header_lines;
  ASSERT_TRUE(dxfconvert::convert_memory(kestrel_output(header("AC1021"), false), header_lines, {.threads = 1}));
  ASSERT_EQ(named_ascii.compare(0, header_lines.size(), header_lines), 0);

  std::string ascii;
  const dxfconvert::ConversionResult result = dxfconvert::convert_memory(binary, ascii, {.threads = 1, .release = "AC1021"});
  ASSERT_TRUE(result) << result.report.message;
  EXPECT_EQ(ascii, named_ascii.substr(header_lines.size()));
  EXPECT_EQ(result.warning, dxfconvert::Warning::None);
}

// A release that is not "AC" and four digits is refused before anything is opened.
TEST(UnnamedRelease, ANonReleaseIsRefused) {
  for (const char* text : {"R2000", "AC102", "AC10211", "ac1021", "AC10x1", " AC1021"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(dxfconvert::is_release(text));
    TempDir dir;
    write_file(dir.file("in.dxf"), "0\nEOF\n");
    const dxfconvert::ConversionResult result =
        dxfconvert::convert_file(dir.file("in.dxf").c_str(), dir.file("out.dxb").c_str(), {.release = text});
    EXPECT_FALSE(result);
    EXPECT_TRUE(result.report.plain);
    EXPECT_EQ(result.report.code, dxfconvert::NOT_A_RELEASE);
    EXPECT_EQ(result.report.message, std::string("Not a release : ") + text);
    EXPECT_FALSE(file_exists(dir.file("out.dxb")));

    dxf_handle* handle = dxf_new();
    const dxf_options options = {DXF_ASCII_TO_BINARY, 1, text};
    EXPECT_EQ(dxf_convert_memory(handle, "0\nEOF\n", 6, &options), DXF_FAILED);
    ASSERT_NE(dxf_report_of(handle), nullptr);
    EXPECT_EQ(dxf_report_of(handle)->code, dxfconvert::NOT_A_RELEASE);
    dxf_free(handle);

    const ProgramRun run = run_program(DXFCONVERT_PATH, {"--release", text, dir.file("in.dxf"), dir.file("out.dxb")});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("dxfconvert: --release needs a release, AC and four digits (AC1009, AC1015, AC1021)\nUsage: ", 0), 0u)
        << run.err;
    EXPECT_FALSE(file_exists(dir.file("out.dxb")));
  }
  EXPECT_TRUE(dxfconvert::is_release("AC1021"));
}

}  // namespace
