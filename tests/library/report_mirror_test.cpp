// One failure, one report: the C++ Report a conversion returns and the C dxf_report the same
// conversion leaves in its handle hold the same fields with the same values, for a read failure
// with a position, a file that cannot be opened (a system error), a refusal, a plain report of
// the library's own, and the conversions' storage report.

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>

#include "dxfconvert/conversion.h"
#include "dxfconvert/dxfconvert.h"
#include "library/kept_report.h"
#include "tests/support/temp_dir.h"

namespace {

void expect_mirrored(const dxfconvert::Report& report, const dxf_report& view) {
  EXPECT_EQ(view.plain != 0, report.plain);
  EXPECT_EQ(view.code, report.code);
  EXPECT_EQ(view.position, report.position);
  EXPECT_EQ(view.system_error, report.system_error);
  EXPECT_EQ(std::string(view.message), report.message);
  EXPECT_EQ(std::string(view.system_text), report.system_text);
  EXPECT_EQ(std::string(view.stdout_text), report.stdout_text());
  EXPECT_EQ(std::string(view.stderr_text), report.stderr_text());
}

struct Case {
  const char* what;
  // The same conversion through the C++ library and through a C handle.
  std::function<dxfconvert::ConversionResult(const TempDir&)> in_cpp;
  std::function<dxf_status(dxf_handle*, const TempDir&)> in_c;
  // What the report is, so that two equally wrong reports do not pass.
  bool plain;
  std::int16_t code;
  std::int64_t position;
  int system_error;
  const char* system_text;
};

const std::string CUT_ASCII = "  0\nSECTION\n  2\n";

TEST(OneReport, TheCStructMirrorsTheCppReportFieldForField) {
  const dxf_options to_binary{DXF_ASCII_TO_BINARY, 1, nullptr};
  const dxf_options not_a_release{DXF_ASCII_TO_BINARY, 1, "AC10"};
  const Case cases[] = {
      {"a read failure with a position",
       [](const TempDir&) {
         std::string out;
         return dxfconvert::convert_memory(CUT_ASCII, out, {.direction = dxfconvert::Direction::AsciiToBinary, .threads = 1});
       },
       [&](dxf_handle* h, const TempDir&) { return dxf_convert_memory(h, CUT_ASCII.data(), CUT_ASCII.size(), &to_binary); },
       false, dxfconvert::ASCII_VALUE_0_9_UNREADABLE, 4, 0, "Error 0"},
      {"an input that cannot be opened",
       [](const TempDir& dir) {
         return dxfconvert::convert_file(dir.file("missing").c_str(), dir.file("out").c_str(),
                                         {.direction = dxfconvert::Direction::AsciiToBinary});
       },
       [&](dxf_handle* h, const TempDir& dir) {
         return dxf_convert_file(h, dir.file("missing").c_str(), dir.file("out").c_str(), &to_binary);
       },
       false, dxfconvert::ASCII_INPUT_NOT_OPENED, -2, ENOENT, "No such file or directory"},
      {"the refusal of one file on both sides",
       [](const TempDir& dir) { return dxfconvert::convert_file(dir.file("one").c_str(), dir.file("one").c_str()); },
       [](dxf_handle* h, const TempDir& dir) {
         return dxf_convert_file(h, dir.file("one").c_str(), dir.file("one").c_str(), nullptr);
       },
       true, dxfconvert::SAME_FILE_REFUSED, 0, 0, "Error 0"},
      {"a release that is none",
       [](const TempDir&) {
         std::string out;
         return dxfconvert::convert_memory(CUT_ASCII, out, {.release = "AC10"});
       },
       [&](dxf_handle* h, const TempDir&) { return dxf_convert_memory(h, CUT_ASCII.data(), CUT_ASCII.size(), &not_a_release); },
       true, dxfconvert::NOT_A_RELEASE, 0, 0, "Error 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    write_file(dir.file("one"), CUT_ASCII);
    const dxfconvert::ConversionResult result = c.in_cpp(dir);
    ASSERT_FALSE(result.completed());
    const dxfconvert::Report& report = result.report;
    EXPECT_EQ(report.plain, c.plain);
    EXPECT_EQ(report.code, c.code);
    EXPECT_EQ(report.position, c.position);
    EXPECT_EQ(report.system_error, c.system_error);
    EXPECT_EQ(report.system_text, c.system_text);

    dxf_handle* handle = dxf_new();
    ASSERT_NE(handle, nullptr);
    ASSERT_EQ(c.in_c(handle, dir), DXF_FAILED);
    const dxf_report* view = dxf_report_of(handle);
    ASSERT_NE(view, nullptr);
    expect_mirrored(report, *view);
    dxf_free(handle);
  }
}

// Storage that runs out is no failure a test can cause on demand; the handle's view of the
// report is made by the one function every C call keeps its report with.
TEST(OneReport, TheStorageReportKeptByAHandle) {
  struct Kept {
    bool failed = false;
    dxfconvert::Report report;
    std::string stdout_text;
    std::string stderr_text;
    dxf_report view{};
  } kept;
  const dxfconvert::Report storage = dxfconvert::storage_report();
  keep_report(kept, storage);
  EXPECT_TRUE(kept.failed);
  EXPECT_TRUE(storage.plain);
  EXPECT_EQ(storage.code, dxfconvert::NO_STORAGE);
  EXPECT_EQ(storage.stdout_text(), "   4\n");
  expect_mirrored(storage, kept.view);
}

}  // namespace
