// The buffered output reports a failed write as writing item by item would have: the item that
// holds the first byte that did not reach the file decides the code. Small buffers make items
// cross buffer boundaries; a file-size limit makes the write fail at a chosen offset.

#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <sys/resource.h>

#include "convert/files/output_file.h"
#include "reports/fatal_report.h"
#include "tests/support/temp_dir.h"

namespace {

// Sets a file-size limit for the test's duration.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{bytes, saved_.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &saved_); }

 private:
  rlimit saved_{};
};

struct Item {
  OutputItem kind;
  std::string bytes;
};

constexpr WriteFailureReport REPORTED_HEADER = {"Error writing binary dxf file.", 3, 4, "Unable to write header to file", 2};
constexpr WriteFailureReport SILENT_HEADER = {"Unable to write dxf.", 29, 30, "", 0};

std::vector<Item> random_items(std::mt19937& random) {
  std::vector<Item> items = {{OutputItem::Header, std::string(22, 'H')}};
  for (int group = 0; group < 12; ++group) {
    items.push_back({OutputItem::Code, std::string(1 + random() % 3, 'c')});
    items.push_back({OutputItem::Value, std::string(1 + random() % 11, 'v')});
  }
  return items;
}

// What writing item by item under the limit reports: the code of the first item that does not
// fit, skipping a header whose failure is not reported.
std::int16_t expected_code(const std::vector<Item>& items, std::size_t limit, const WriteFailureReport& report) {
  std::size_t at = 0;
  for (const Item& item : items) {
    at += item.bytes.size();
    if (at <= limit) continue;
    if (item.kind == OutputItem::Header) {
      if (report.header_code != 0) return report.header_code;
      continue;
    }
    return item.kind == OutputItem::Code ? report.code_code : report.value_code;
  }
  return 0;
}

TEST(OutputFile, FailureReportedByTheItemThatDidNotFit) {
  std::mt19937 random(7);
  TempDir dir;
  const std::string path = dir.file("out");
  for (const WriteFailureReport& report : {REPORTED_HEADER, SILENT_HEADER}) {
    for (std::size_t capacity : {1u, 4u, 9u, 64u, 4096u}) {
      std::vector<Item> items = random_items(random);
      std::string all;
      for (const Item& item : items) all += item.bytes;
      for (std::size_t limit = 0; limit <= all.size(); limit += 1 + random() % 3) {
        SCOPED_TRACE(testing::Message() << "capacity " << capacity << " limit " << limit);
        std::int16_t code = expected_code(items, limit, report);
        std::int16_t got = 0;
        std::int64_t position = 0;
        {
          FileSizeLimit file_size(limit);
          FailureRecord failures(FailureMode::Throw);
          OutputFile out(failures, report, capacity);
          ASSERT_TRUE(out.open_truncate(path.c_str()));
          try {
            for (const Item& item : items) {
              out.begin_item(item.kind);
              out.append(item.bytes.data(), item.bytes.size());
            }
            out.close();
          } catch (const ReportedFailure& r) {
            got = r.report().code;
            position = r.report().position;
            EXPECT_FALSE(out.is_open());  // a thrown report leaves the output closed
          }
        }
        EXPECT_EQ(got, code);
        if (code != 0 && code != report.header_code) {
          EXPECT_EQ(position, -static_cast<std::int64_t>(limit));
        }
        EXPECT_EQ(read_file(path), all.substr(0, code == 0 ? all.size() : limit));
      }
    }
  }
}

TEST(OutputFile, AppendCountsPositionsFromTheFileEnd) {
  TempDir dir;
  const std::string path = dir.file("out");
  write_file(path, "0123456789");
  FileSizeLimit file_size(12);
  FailureRecord failures(FailureMode::Throw);
  OutputFile out(failures, REPORTED_HEADER, 64);
  ASSERT_TRUE(out.open_append(path.c_str()));
  EXPECT_EQ(out.position(), 10);
  out.begin_item(OutputItem::Code);
  out.append("ab", 2);
  out.begin_item(OutputItem::Value);
  out.append("cd", 2);
  try {
    out.close();
    ADD_FAILURE() << "the limit was not reached";
  } catch (const ReportedFailure& r) {
    EXPECT_EQ(r.report().code, 4);
    EXPECT_EQ(r.report().position, -12);
  }
  EXPECT_EQ(read_file(path), "0123456789ab");
}

// A rewrite lands on the bytes it names wherever they are by then: in the buffer, in the file
// (also one opened for appending, which writes at its end whatever the offset), across both,
// or in a sink. Nothing after them moves.
TEST(OutputFile, RewriteReplacesBytesInTheBufferTheFileOrBoth) {
  TempDir dir;
  const std::string path = dir.file("out");
  for (bool append : {false, true}) {
    for (std::int64_t at : {0, 3, 14, 17}) {  // in the file, across the buffer's start, in it
      SCOPED_TRACE(std::to_string(at) + (append ? " appending" : ""));
      write_file(path, "0123");
      FailureRecord failures(FailureMode::Throw);
      OutputFile out(failures, REPORTED_HEADER, 16);
      ASSERT_TRUE(append ? out.open_append(path.c_str()) : out.open_truncate(path.c_str()));
      const std::string before = append ? "0123" : "";
      std::string expected = before;
      for (char c = 'a'; c < 'a' + 20; ++c) {
        out.begin_item(OutputItem::Value);
        out.append(&c, 1);
        expected += c;
      }
      ASSERT_EQ(out.end_position(), static_cast<std::int64_t>(expected.size()));
      ASSERT_LT(out.position(), 16 + static_cast<std::int64_t>(before.size()));  // some still pending
      const std::int64_t where = at + static_cast<std::int64_t>(before.size());
      out.rewrite(where, "XYZ", 3);
      expected.replace(static_cast<std::size_t>(where), 3, "XYZ");
      out.close();
      EXPECT_EQ(read_file(path), expected);
    }
  }
  std::string sink = "kept";
  FailureRecord failures(FailureMode::Throw);
  OutputFile out(failures, REPORTED_HEADER, 8);
  out.collect_into(&sink);
  for (int i = 0; i < 3; ++i) {
    out.begin_item(OutputItem::Value);
    out.append("abcd", 4);
  }
  out.rewrite(6, "XYZ", 3);
  out.flush();
  EXPECT_EQ(sink, "keptabcdabXYZbcd");
}

}  // namespace
