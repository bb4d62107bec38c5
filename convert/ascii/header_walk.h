#pragma once
// The groups of an ASCII drawing's header, walked in its bytes as they come in, before the
// release is known and so before any of them is converted.
//
// A group is two lines whatever the release, so the walk pairs lines and leaves the values to
// the recognizer: the code line by the integer rule (its low 16 bits, the code of every later
// form; a later header's 330 or 1001 is no release-10 code wrapped to 74 or 233), the value line
// as the later forms read a String. Lines are cut as the text input cuts them
// (convert/ascii/text_input.h): every carriage return dropped, SUB ending the input, a line's
// text ending at its first NUL. Only a value's first characters are kept, as many as a value
// the recognizer matches can have, so a value of any length costs nothing here; what bounds the
// walk is the caller's count of bytes.

#include <cstddef>
#include <cstdint>

#include "convert/numbers/integer_rule.h"
#include "convert/release_forms/release_form.h"

class AsciiHeaderWalk {
 public:
  // Walks [p, end) until the recognizer decides or a SUB ends the input; gives the first byte
  // not walked.
  const char* walk(const char* p, const char* end, ReleaseRecognizer& recognizer);
  // The input ended there: a last line without its line feed is a line as the text input reads
  // it, when it holds a character.
  void finish(ReleaseRecognizer& recognizer);
  // A SUB was walked: the input ends there.
  bool ended() const { return ended_; }

 private:
  void end_line(ReleaseRecognizer& recognizer);

  // More than any value the recognizer matches, so a longer value is never taken for one.
  static constexpr std::size_t VALUE_KEPT = 16;
  bool on_value_line_ = false;
  bool took_any_ = false;  // the line holds a character other than a dropped carriage return
  bool cut_ = false;       // a NUL ended the line's text
  bool ended_ = false;
  IntegerRuleScan code_;
  std::uint16_t group_code_ = 0;
  char value_[VALUE_KEPT + 1] = {};
  std::size_t value_size_ = 0;  // kept characters, VALUE_KEPT + 1 for a longer value
};
