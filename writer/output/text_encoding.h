#pragma once
// How a drawing's strings are encoded. A program's strings are UTF-8; release 10 writes them
// as they are, the releases from R2007 on are UTF-8 themselves, and R2000 and R2004 hold them
// in their $DWGCODEPAGE, ANSI_1252, where a character outside that code page is written as
// \U+XXXX (its UTF-16 code units in four upper-case hexadecimal digits each).

#include <string>
#include <string_view>

enum class TextEncoding : unsigned char {
  AsGiven = 0,   // the program's bytes, unchanged
  Ansi1252 = 1,  // code page 1252, \U+XXXX for everything else
  Utf8 = 2,      // UTF-8, which the program's strings already are
};

// `text` in `encoding`: true with the result in `encoded` when it differs from `text`, false
// (nothing touched) when `text` goes out as it is. A byte that begins no valid UTF-8 character
// is kept as it stands.
bool encode_text(std::string_view text, TextEncoding encoding, std::string& encoded);
