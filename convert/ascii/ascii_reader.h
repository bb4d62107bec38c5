#pragma once
// The ASCII group reader: one code line and one value line per group.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "convert/ascii/short_line_values.h"
#include "convert/release_forms/group_encoding.h"
#include "convert/files/input_file.h"
#include "convert/files/spilled_value.h"
#include "convert/ascii/text_input.h"

inline constexpr const char* ASCII_READ_FAILURE = "Unable to read ascii dxf.";
inline constexpr const char* ASCII_HEX_FAILURE = "Invalid hex data in ascii dxf.";

// The reader's state for one drawing. A group's value lives here (or, for a String, in the
// input's buffer) until the next read.
struct AsciiReader {
  // `capacity`: the input buffer; a reader of a part already in memory needs none.
  explicit AsciiReader(std::size_t capacity = InputFile::DEFAULT_CAPACITY) : file(capacity) {}

  InputFile file;
  TextInput input{file};
  std::int64_t line_counter = 1;  // the number of the next line read, counting from 1
  ReleaseForm form = ReleaseForm::Release10;  // how codes and values are read
  bool release_named = false;    // the drawing names its release ($ACADVER)
  bool codes_above_255 = false;  // a code line read by the release-10 rules held a number above 255
  double real_value = 0.0;
  std::int16_t integer_value = 0;
  std::int32_t integer32_value = 0;
  std::int64_t integer64_value = 0;
  std::uint8_t boolean_value = 0;
  std::string chunk;  // the bytes of the last Chunk value
  // Short code lines by their code and kind (code | kind << 16) in `form`, and short integer
  // lines by their value, for the loop over the groups found in place (marked_groups.h).
  ShortLineValues code_lines;
  ShortLineValues integer_lines;

  // A line longer than the input holds (convert/files/long_values.h): the short text that
  // reads as the same number, or the value that is left of a String line once its blanks are
  // trimmed, when it is short after all.
  char number_text[64] = {};
  std::string long_text;
  // A String or Chunk value line too long to hold: where its line begins, the characters before its
  // value (trimmed blanks) and the value's length; the conversion reads it again into the
  // output (next_streamed_piece).
  struct StreamedLine {
    bool pending = false;
    std::int64_t line_start = 0;
    std::uint64_t lead = 0;
    std::uint64_t size = 0;
    bool spilled = false;   // the value is in `spill`: the input cannot be read again
    bool started = false;   // the line is being read again
    std::uint64_t skip = 0;  // characters still to pass over before the value
    std::uint64_t left = 0;  // characters of the value still to give
    // A Chunk's digits: the rest of the piece being decoded, and a byte's first digit.
    const char* piece = nullptr;
    std::size_t piece_size = 0;
    std::uint8_t high = 0;
    bool high_digit = false;
  } streamed;
  SpilledValue spill;

  // The opening's lines read ahead to recognise the release, handed out again before any other
  // line.
  std::vector<std::string> held_lines;
  std::size_t held_next = 0;
  std::size_t held_count = 0;  // held_lines.size(), one word for the test on every line read
  bool held_read_failed = false;  // the read ahead ended on a line that could not be read
  // The condition that a failed read ahead recorded (of a held line, or behind the window the
  // header was walked in), recorded again when the conversion meets it; 0 for none.
  int held_failure = 0;
};

// Reads the drawing's leading header ahead and sets `reader.form` from its $ACADVER
// (convert/release_forms/release_form.h). The opening groups (comments, 0 SECTION, 2 HEADER)
// are held as lines, as they stand, and read again as the drawing's first lines; the header's
// groups after them are walked in the input's window, which grows to hold them (at most the
// look-ahead's bound and a byte), and are read again from there. Values are matched as the
// later forms read them, untrimmed. Reads no line beyond the first group that cannot belong to
// the opening, and stops at a line that cannot be read (release 10).
void recognize_ascii_release(AsciiReader& reader);

// The end-of-input indicator as the conversion tests it between groups, as if no line had been
// read ahead: held lines come first, and a read ahead that could not read its line has not
// happened yet (the conversion's own read of that line fails and reports).
inline bool ascii_input_ended(const AsciiReader& reader) {
  return reader.input.at_end() && reader.held_next == reader.held_lines.size() && !reader.held_read_failed;
}

// The same for a drawing of the form `Form`, which the reader must have; the conversion loop
// runs one form's reading throughout (instances for the three forms).
template <ReleaseForm Form>
void read_ascii_group_in(GroupRecord& record, AsciiReader& reader);

// After a group whose String value is `reader.streamed` (record.value is then nullptr): the next
// characters of the value, read again from the input; false once they are all given, with the
// rest of its line taken. A line that cannot be read again ends the process as a line that
// cannot be read.
bool next_streamed_piece(AsciiReader& reader, const char*& text, std::size_t& size);

// The same for a Chunk: up to `most` bytes decoded from the next digits into `bytes`; 0 once all
// are given.
std::size_t next_streamed_chunk_part(AsciiReader& reader, char* bytes, std::size_t most);

// Reads one group into `record` by the rules of `reader.form`: code lines and the value lines
// of numbers and chunks trimmed; a String's value line trimmed in release 10 and kept as it
// stands (only its line end gone) in the later forms, and in the 2-byte form read by the caret
// rule (caret_rule.h). A line that cannot be read ends the
// process with code 9 (the code line) or 10 to 13 (the value line), at that line's number; a
// Chunk line that is not pairs of hexadecimal digits with code 14.
void read_ascii_group(GroupRecord& record, AsciiReader& reader);
