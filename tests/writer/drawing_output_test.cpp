// The writer's output file and group emitter, in process: bytes on disk and failure reports.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <sys/stat.h>
#include <variant>

#include "tests/support/binary_groups.h"
#include "tests/writer/writer_fixture.h"

namespace {

using DrawingOutput = WriterTest;

const std::string WRITE_FAILURE = "Error writing binary dxf file.";
const std::string HEADER_FAILURE = "Unable to write header to file";
const std::string OPEN_FAILURE = "Can't open file for writing : ";

struct EncodedGroup {
  std::uint8_t code;
  std::variant<std::string, double, std::int16_t> value;
  std::string bytes;
};

// The held type picks the pointer that write_group gets: the characters of a string, or the
// address of a double or a 16-bit integer. The value must therefore be stored in the case table
// with the type its code takes.
void write_value(std::uint8_t code, const std::variant<std::string, double, std::int16_t>& value) {
  std::visit([code](const auto& v) {
    if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>) write_group(code, v.c_str());
    else write_group(code, &v);
  }, value);
}

TEST_F(DrawingOutput, EachCodeRangeWritesItsValueForm) {
  // Mostly the first and last code of each range: 0 and 9 hold strings, 10 and 59 reals, 60 and
  // 209 integers, 210 and 255 reals. A group is one code byte and its value, low byte first: code
  // 70 with -2 gives 46 FE FF. The byte strings carry explicit lengths because they hold zero
  // bytes; SECTION takes 1 + 7 + 1 = 9.
  const EncodedGroup cases[] = {
      {0, std::string("SECTION"), std::string("\x00SECTION\x00", 9)},
      {9, std::string(""), std::string("\x09\x00", 2)},
      {10, 1.5, std::string("\x0a\x00\x00\x00\x00\x00\x00\xf8\x3f", 9)},
      {59, -2.0, std::string("\x3b\x00\x00\x00\x00\x00\x00\x00\xc0", 9)},
      {60, std::int16_t{7}, std::string("\x3c\x07\x00", 3)},
      {70, std::int16_t{-2}, std::string("\x46\xfe\xff", 3)},
      {209, std::int16_t{-32768}, std::string("\xd1\x00\x80", 3)},
      {210, 1.5, std::string("\xd2\x00\x00\x00\x00\x00\x00\xf8\x3f", 9)},
      {255, 1.5, std::string("\xff\x00\x00\x00\x00\x00\x00\xf8\x3f", 9)},
  };
  for (const EncodedGroup& c : cases) {
    EXPECT_EQ(bytes_written_by([&] { write_value(c.code, c.value); }), c.bytes) << "code " << int(c.code);
  }
}

TEST_F(DrawingOutput, SentinelAndEofMakeTheShortestDrawing) {
  std::string bytes = bytes_written_by([] {
    write_sentinel();
    write_group(0, "EOF");
  });
  EXPECT_EQ(bytes, SENTINEL_BYTES + string_group(0, "EOF"));
  // The sentinel's 22 bytes and 5 for the group: its code, three letters and the closing zero.
  EXPECT_EQ(bytes.size(), 27u);
  EXPECT_EQ(bytes_written_by(begin_section), string_group(0, "SECTION"));
}

TEST_F(DrawingOutput, StringsOfAnyLengthAreWrittenWhole) {
  const std::string long_text(1'000'000, 'x');  // longer than the output's buffer
  const std::int16_t color = 5;
  std::vector<Group> groups = groups_written_by([&] {
    write_group(1, long_text.c_str());
    // A short group after the long one shows that the output goes on at the right byte, with
    // nothing lost or repeated between them.
    write_group(62, &color);
  });
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0], S(1, long_text));
  EXPECT_EQ(groups[1], I(62, 5));
}

TEST_F(DrawingOutput, NewFileIsCreatedReadableAndWritable) {
  const std::string path = dir_.file("new.bin");
  open_output(path.c_str(), 0);
  close_output();
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  // Only the owner's bits are compared, since the umask of whoever runs the test may take away
  // those of group and others.
  EXPECT_EQ(st.st_mode & (S_IRUSR | S_IWUSR), static_cast<mode_t>(S_IRUSR | S_IWUSR));
}

TEST_F(DrawingOutput, TruncateModeEmptiesAnExistingFile) {
  const std::string path = dir_.file("old.bin");
  write_file(path, "what the file held before");
  open_output(path.c_str(), 0);
  close_output();
  EXPECT_EQ(read_file(path), "");
}

TEST_F(DrawingOutput, AppendModeWritesAfterWhatTheFileHeld) {
  const std::string path = dir_.file("kept.bin");
  const std::string before = SENTINEL_BYTES + string_group(0, "SECTION");
  write_file(path, before);
  open_output(path.c_str(), 1);
  write_group(2, "ENTITIES");
  close_output();
  // Opening the same file again shows that an append keeps what an earlier append wrote, not just
  // the bytes from before the first.
  open_output(path.c_str(), 1);
  write_group(0, "ENDSEC");
  close_output();
  EXPECT_EQ(read_file(path), before + string_group(2, "ENTITIES") + string_group(0, "ENDSEC"));
}

TEST_F(DrawingOutput, OpenFailureNamesTheWholeFile) {
  // This directory is never made, so paths below it fail on the missing directory. The long path
  // adds 150 + 1 + 124 characters to the temporary folder's, enough to show a message that cuts
  // its file name, while each part stays within the usual 255-byte limit for one name.
  const std::string missing_dir = dir_.file(std::string(150, 'd'));
  struct Case {
    std::string name;
    int append;
  };
  const std::string long_name = missing_dir + "/" + std::string(120, 'n') + ".bin";
  const Case cases[] = {
      {dir_.file("absent.bin"), 1},  // append mode creates nothing
      {long_name, 0},
      {long_name, 7},                // any flag but 0 appends
      {dir_.path(), 0},              // a directory
  };
  for (const Case& c : cases) {
    Report report = report_of([&] { open_output(c.name.c_str(), c.append); });
    EXPECT_EQ(report.code, 1) << c.name;
    EXPECT_FALSE(report.plain);
    EXPECT_EQ(report.message, OPEN_FAILURE + c.name);
    EXPECT_EQ(report.position, 0);
  }
  EXPECT_FALSE(file_exists(dir_.file("absent.bin")));
  // A failed open in truncate mode must not create the missing directories on its way.
  EXPECT_FALSE(file_exists(missing_dir));
  EXPECT_EQ(report_of([&] { open_output(dir_.file("absent.bin").c_str(), 1); }).system_error, ENOENT);
}

TEST_F(DrawingOutput, WritingWithNoOutputOpenFailsAtOnce) {
  struct Case {
    const char* what;
    std::function<void()> write;
    std::int16_t code;
    std::string message;
  };
  const Case cases[] = {
      {"sentinel", write_sentinel, 2, HEADER_FAILURE},
      {"group", [] { write_group(0, "EOF"); }, 3, WRITE_FAILURE},
      {"section", begin_section, 3, WRITE_FAILURE},
      {"entity", [] { write_point(1.0, 2.0); }, 3, WRITE_FAILURE},
  };
  const std::string path = dir_.file("closed.bin");
  // The first round runs before this test opens anything, the second after a drawing was opened
  // and closed. Both must report alike, so a closed output keeps no position or descriptor from
  // its drawing.
  for (bool after_close : {false, true}) {
    if (after_close) {
      open_output(path.c_str(), 0);
      write_sentinel();
      close_output();
    }
    EXPECT_NO_THROW(close_output());  // nothing open: nothing to do
    // The sentinel has a code and message of its own; a section start and an entity fail just as a
    // bare group does, with code 3.
    for (const Case& c : cases) {
      Report report = report_of(c.write);
      EXPECT_EQ(report.code, c.code) << c.what;
      EXPECT_EQ(report.message, c.message) << c.what;
      EXPECT_EQ(report.system_error, EBADF) << c.what;
      EXPECT_EQ(report.position, 0) << c.what;
    }
  }
  // Only the sentinel of the second round is on disk; none of the refused writes reached the file.
  EXPECT_EQ(read_file(path), SENTINEL_BYTES);
}

TEST_F(DrawingOutput, FullDeviceReportsTheFirstItemThatFails) {
  // Every write to this device fails with ENOSPC. The 27 bytes wait in the output's buffer, so the
  // failure shows at close_output, and the report must name the sentinel, the first item that was
  // lost, and not the group written last.
  open_output("/dev/full", 0);
  write_sentinel();
  write_group(0, "EOF");
  Report sentinel = report_of(close_output);
  EXPECT_EQ(sentinel.code, 2);
  EXPECT_EQ(sentinel.message, HEADER_FAILURE);
  EXPECT_EQ(sentinel.system_error, ENOSPC);
  EXPECT_EQ(sentinel.position, 0);

  // The failed close left nothing open.
  EXPECT_EQ(report_of([] { write_group(0, "EOF"); }).system_error, EBADF);

  // With no sentinel ahead of it, the first item lost is the group's code byte, which gives code
  // 3.
  open_output("/dev/full", 1);
  write_group(0, "EOF");
  Report code = report_of(close_output);
  EXPECT_EQ(code.code, 3);
  EXPECT_EQ(code.message, WRITE_FAILURE);
  EXPECT_EQ(code.system_error, ENOSPC);
}

TEST_F(DrawingOutput, SecondOpenWritesOutAndClosesTheFirst) {
  const std::string first = dir_.file("first.bin");
  const std::string second = dir_.file("second.bin");
  open_output(first.c_str(), 0);
  write_sentinel();
  open_output(second.c_str(), 0);
  // Read before anything goes to the second file: opening it has already put the first one's bytes
  // on disk. The later read shows that the EOF group went to the second file alone.
  EXPECT_EQ(read_file(first), SENTINEL_BYTES);
  write_group(0, "EOF");
  close_output();
  EXPECT_EQ(read_file(first), SENTINEL_BYTES);
  EXPECT_EQ(read_file(second), string_group(0, "EOF"));
}

TEST_F(DrawingOutput, AnyFatalReportWritesPendingGroupsFirst) {
  const std::string path = dir_.file("pending.bin");
  open_output(path.c_str(), 0);
  write_sentinel();
  write_group(0, "SECTION");
  // The report comes from outside the output code and nobody calls close_output, yet the file must
  // hold both pending items when it is read below.
  Report report = report_of([] { fatal_error_plain(writer_failures(), "elsewhere", 99); });
  EXPECT_EQ(report.code, 99);
  EXPECT_EQ(read_file(path), SENTINEL_BYTES + string_group(0, "SECTION"));
}

}  // namespace
