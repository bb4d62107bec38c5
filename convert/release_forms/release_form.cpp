#include "convert/release_forms/release_form.h"

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

ReleaseForm form_of_version(std::string_view version) {
  if (version.size() != 6 || version[0] != 'A' || version[1] != 'C') return ReleaseForm::Release10;
  int number = 0;
  for (char c : version.substr(2)) {
    if (!is_digit(c)) return ReleaseForm::Release10;
    number = number * 10 + (c - '0');
  }
  // "AC1015" gives 1015 and so the 2-byte form; "AC1006" passes both tests and stays release 10.
  if (number >= 1012) return ReleaseForm::TwoByteCodes;
  if (number >= 1009) return ReleaseForm::OneByteCodes;
  return ReleaseForm::Release10;
}

// Comments may come before the opening, not between its groups; the header's groups are all
// looked at.
bool ReleaseRecognizer::wants(std::uint16_t code) const {
  switch (stage_) {
    case Stage::Section: return code == 0 || code == COMMENT_CODE;
    case Stage::Header: return code == 2;
    case Stage::Variables:
    case Stage::Version: return true;
    case Stage::Decided: break;
  }
  return false;
}

bool ReleaseRecognizer::take(std::uint16_t code, std::string_view value) {
  switch (stage_) {
    case Stage::Section:
      if (code == COMMENT_CODE) {
        if (++comments_ > OPENING_COMMENTS_MAX) decide();
      } else if (code == 0 && value == "SECTION") {
        stage_ = Stage::Header;
      } else {
        decide();
      }
      break;
    case Stage::Header:
      if (code == 2 && value == "HEADER") {
        stage_ = Stage::Variables;
        header_seen_ = true;
      } else {
        decide();
      }
      break;
    case Stage::Variables:
      // A group 0 ends the section (its ENDSEC): no variable follows.
      if (code == 0) decide();
      if (code == 9 && value == "$ACADVER") stage_ = Stage::Version;
      break;
    case Stage::Version:
      // The value is the group right after the name, or there is none.
      if (code == 1) {
        version_ = value;
        complete_ = true;
      }
      decide();
      break;
    case Stage::Decided:
      break;
  }
  return decided();
}
