// Lines as the ASCII reader sees them, with blocks small enough that lines cross them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/ascii/ascii_reader.h"
#include "convert/ascii/text_input.h"
#include "convert/ascii/trim_rule.h"
#include "tests/support/temp_dir.h"

namespace {

struct LinesRead {
  std::vector<std::string> lines;
  bool at_end_after_last = false;  // the end-of-input indicator after the last line delivered
};

// Every line of `bytes` read through an input buffer of `capacity` bytes: one at a time, or two
// at a time where the input gives them so (and one at a time where it does not).
LinesRead read_all(const std::string& bytes, std::size_t capacity, bool in_pairs = false) {
  TempDir dir;
  write_file(dir.file("in"), bytes);
  InputFile file(capacity);
  EXPECT_TRUE(file.open(dir.file("in").c_str()));
  TextInput input(file);
  LinesRead result;
  char* text = nullptr;
  std::size_t size = 0;
  char* second = nullptr;
  std::size_t second_size = 0;
  while (!input.at_end()) {
    if (in_pairs && input.read_line_pair(text, size, second, second_size)) {
      result.lines.emplace_back(text, size);
      result.lines.emplace_back(second, second_size);
    } else if (input.read_line(text, size)) {
      result.lines.emplace_back(text, size);
    } else {
      break;
    }
    result.at_end_after_last = input.at_end();
  }
  return result;
}

struct Case {
  const char* name;
  std::string bytes;
  std::vector<std::string> lines;
  bool at_end_after_last;
};

// Lines of a few bytes over several KiB, past the part of the window marked at a time, with
// CR LF, tabs, a carriage return inside a line and a NUL now and then.
Case many_lines_case() {
  Case c{"ManyLinesAcrossMarkedParts", "", {}, false};
  for (int i = 0; i < 3000; ++i) {
    const std::string n = std::to_string(i);
    if (i % 97 == 0) {
      c.bytes += n + "\ra\n";
      c.lines.push_back(n + "a");
    } else if (i % 89 == 0) {
      c.bytes += n + std::string("\0z\r\n", 4);
      c.lines.push_back(n);
    } else if (i % 2 == 0) {
      c.bytes += n + "\r\n";
      c.lines.push_back(n);
    } else {
      c.bytes += "\t" + n + " \n";
      c.lines.push_back("\t" + n + " ");
    }
  }
  return c;
}

class TextInputLines : public testing::TestWithParam<Case> {};

TEST_P(TextInputLines, SameLinesReadInPairs) {
  for (std::size_t capacity : {1u, 2u, 3u, 7u, 65536u}) {
    LinesRead got = read_all(GetParam().bytes, capacity, true);
    EXPECT_EQ(got.lines, GetParam().lines) << "block of " << capacity;
    EXPECT_EQ(got.at_end_after_last, GetParam().at_end_after_last) << "block of " << capacity;
  }
}

TEST_P(TextInputLines, SameLinesWhateverTheBlockSize) {
  for (std::size_t capacity : {1u, 2u, 3u, 7u, 65536u}) {
    LinesRead got = read_all(GetParam().bytes, capacity);
    EXPECT_EQ(got.lines, GetParam().lines) << "block of " << capacity;
    EXPECT_EQ(got.at_end_after_last, GetParam().at_end_after_last) << "block of " << capacity;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Streams, TextInputLines,
    testing::Values(
        Case{"Empty", "", {}, false},
        Case{"LineFeedEnded", "ab\ncd\n", {"ab", "cd"}, false},
        Case{"LastLineWithoutLineFeed", "ab\ncd", {"ab", "cd"}, true},
        Case{"CrLf", "ab\r\ncd\r\n", {"ab", "cd"}, false},
        Case{"CarriageReturnsAnywhere", "\ra\rb\r\r\n\r\n", {"ab", ""}, false},
        Case{"OnlyCarriageReturnsBeforeTheEnd", "ab\n\r\r", {"ab"}, false},
        Case{"SubEndsTheInput", "ab\ncd\x1a" "ef\ngh\n", {"ab", "cd"}, true},
        Case{"SubAfterLineFeed", "ab\n\x1a" "cd\n", {"ab"}, false},
        Case{"NulEndsTheText", std::string("ab\0cd\nef\n", 9), {"ab", "ef"}, false},
        Case{"EmptyLines", "\n\n", {"", ""}, false},
        Case{"LongLine", std::string(1000, 'x') + "\nz", {std::string(1000, 'x'), "z"}, true},
        many_lines_case()),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(TrimAsciiLine, BlanksAndTabsBeforeBlanksAfter) {
  struct Case {
    std::string line;
    std::string text;
  };
  for (const Case& c : {Case{"   AB  C  ", "AB  C"}, Case{"\tAB\t", "AB\t"}, Case{" \t \t", ""}, Case{"", ""}, Case{"x", "x"},
                        Case{"  EOF  ", "EOF"}}) {
    std::string storage = c.line + '#';  // the byte after the line is the reader's to overwrite
    std::size_t size = 0;
    char* text = trim_ascii_line(storage.data(), c.line.size(), size);
    EXPECT_EQ(std::string(text, size), c.text) << '"' << c.line << '"';
    EXPECT_EQ(text[size], '\0');
  }
}

}  // namespace
