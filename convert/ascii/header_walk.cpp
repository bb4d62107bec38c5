/*
 * Pairs header bytes into codes and values for the recognizer. The line in progress is kept in
 * members, so blocks may be cut anywhere; finish comes after the last.
 */
#include "convert/ascii/header_walk.h"

#include <string_view>

void AsciiHeaderWalk::end_line(ReleaseRecognizer& recognizer) {
  if (!on_value_line_) {
    group_code_ = static_cast<std::uint16_t>(code_.value());
    code_ = IntegerRuleScan{};
  } else {
    recognizer.take(group_code_, std::string_view(value_, value_size_));
    value_size_ = 0;
  }
  on_value_line_ = !on_value_line_;
  took_any_ = false;
  cut_ = false;
}

const char* AsciiHeaderWalk::walk(const char* p, const char* end, ReleaseRecognizer& recognizer) {
  // The increment runs before the test, so the pointer returned is past the line feed or SUB that
  // stopped the walk.
  for (; p != end && !recognizer.decided() && !ended_; ++p) {
    const char c = *p;
    switch (c) {
      case '\r':
        continue;
      case '\n':
        end_line(recognizer);
        continue;
      case '\x1a':
        ended_ = true;
        if (took_any_) end_line(recognizer);
        continue;
      case '\0':
        took_any_ = true;
        cut_ = true;
        continue;
      default:
        break;
    }
    took_any_ = true;
    if (cut_) continue;
    if (!on_value_line_) {
      code_.take(p, p + 1);
    } else if (value_size_ <= VALUE_KEPT) {
      // A 40-character value stops at 17 kept, which fills the array.
      value_[value_size_++] = c;
    }
  }
  return p;
}

void AsciiHeaderWalk::finish(ReleaseRecognizer& recognizer) {
  if (!ended_ && took_any_) end_line(recognizer);
  ended_ = true;
}
