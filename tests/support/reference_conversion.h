#pragma once
// What a whole conversion must give, computed the plain way: the whole input at once, lines
// split in one pass, no buffers and no streaming. The fuzzers and the fault tests hold the real
// conversions against it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The lines of an ASCII drawing as its reader sees them: every carriage return dropped, SUB
// ending the input, each line's text cut at its first NUL.
struct AsciiLines {
  std::vector<std::string> lines;
  bool last_unterminated = false;  // the last line ends at the end of the input, with no line feed
};
AsciiLines split_ascii_lines(std::string_view input);

// The outcome of one conversion.
struct ExpectedConversion {
  std::string output;          // what the output file holds afterwards
  std::string items;           // for each output byte, the item it belongs to: 'H' the sentinel,
                               // 'C' a code byte or code line, 'V' a value or value line
  bool completed = true;       // false: a failure report ends it
  std::string message;         // the report's message
  std::int16_t code = 0;       // the report's code
  std::int64_t position = 0;   // the report's ErrorPosition
  bool out_of_range = false;   // a Real was out of range before the end: "Result too large"
};

ExpectedConversion expected_ascii_to_binary(std::string_view input);
ExpectedConversion expected_binary_to_ascii(std::string_view input);
