#pragma once
// What a whole conversion must give, computed the plain way: the whole input at once, lines
// split in one pass, no buffers and no streaming. The fuzzers and the fault tests hold the real
// conversions against it.
//
// The release form is found first, from the leading header of the whole input, and the whole
// input is then converted in that form; a conversion that holds groups back until it knows the
// form must end up with the same bytes. Only the table of value kinds (kind_in_form) is taken
// from the product; the recognition of the header, the version rule and every encoding are
// worked out here on their own.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "convert/release_forms/group_encoding.h"

// The lines of an ASCII drawing as its line reader sees them: every carriage return dropped,
// SUB ending the input, each line's text cut at its first NUL. (A byte-order mark before the
// first line is the conversion's to pass over, not the line reader's.)
struct AsciiLines {
  std::vector<std::string> lines;
  std::vector<std::size_t> ends;  // each line's end: the offset of the byte after its line feed or SUB
  bool last_unterminated = false;  // the last line ends at the end of the input, with no line feed
};
AsciiLines split_ascii_lines(std::string_view input);

// An ASCII drawing without the UTF-8 byte-order mark that may stand before its first line.
std::string_view without_byte_order_mark(std::string_view input);

// The form a version text names: "AC" and four digits, 1009 to 1011 the 1-byte form, 1012 and
// above the 2-byte form; anything else release 10.
ReleaseForm reference_form_of_version(std::string_view version);

// The form kestrel must read an ASCII drawing in, and the form ospreys must read a binary
// drawing in (release 10 for anything that is not a binary drawing at all).
ReleaseForm expected_ascii_release(std::string_view input);
ReleaseForm expected_binary_release(std::string_view input);

// The outcome of one conversion.
struct ExpectedConversion {
  std::string output;          // what the output file holds afterwards
  std::string items;           // for each output byte, the item it belongs to: 'H' the sentinel,
                               // 'C' a code's bytes or code line, 'V' a value or value line
  bool completed = true;       // false: a failure report ends it
  std::string message;         // the report's message
  std::int16_t code = 0;       // the report's code
  std::int64_t position = 0;   // the report's position
  bool out_of_range = false;   // a Real was out of range before the end: "Result too large"
  ReleaseForm form = ReleaseForm::Release10;  // the form the input was read in
};

ExpectedConversion expected_ascii_to_binary(std::string_view input);
ExpectedConversion expected_binary_to_ascii(std::string_view input);
