/*
 * Matches a drawing's first groups in turn against a fixed opening, keeps the version text that
 * ends it, and maps that text to a release form.
 */
#include "convert/release_forms/release_form.h"

namespace {

struct OpeningGroup {
  std::uint16_t code;
  std::string_view value;  // empty: any value (the version)
};

constexpr OpeningGroup OPENING[] = {{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, ""}};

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

// Comments may come before the opening, not between its groups.
bool ReleaseRecognizer::wants(std::uint16_t code) const {
  // decided_ is tested first because a full match leaves matched_ at 4, past the end of OPENING.
  return !decided_ && ((code == COMMENT_CODE && matched_ == 0) || code == OPENING[matched_].code);
}

bool ReleaseRecognizer::take(std::uint16_t code, std::string_view value) {
  if (decided_) return true;
  ++groups_;
  if (code == COMMENT_CODE && matched_ == 0) {
    decided_ = groups_ >= RECOGNITION_GROUPS_MAX;
    return decided_;
  }
  const OpeningGroup& expected = OPENING[matched_];
  if (code != expected.code || (!expected.value.empty() && value != expected.value)) {
    decided_ = true;
    return true;
  }
  // Comments use up the limit too: after 12 of them the opening completes on group 16, after 13
  // the limit ends it at $ACADVER.
  if (++matched_ == 4) {
    version_ = value;
    decided_ = true;
  } else {
    decided_ = groups_ >= RECOGNITION_GROUPS_MAX;
  }
  return decided_;
}
