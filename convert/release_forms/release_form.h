#pragma once
// Which release form a drawing is in, from its opening groups.
//
// A drawing names its release in the header variable $ACADVER, and every producer writes it
// first: the drawing opens with 0 SECTION, 2 HEADER, 9 $ACADVER and 1 ACnnnn, after any 999
// comment groups (none between them), all within the first RECOGNITION_GROUPS_MAX groups. A drawing without that
// opening, or with a version below AC1009 or one that is not "AC" and four digits, is a
// release-10 drawing. Both conversions feed their opening groups to the same recognizer.

#include <cstdint>
#include <string>
#include <string_view>

#include "convert/release_forms/group_encoding.h"

inline constexpr int RECOGNITION_GROUPS_MAX = 16;
inline constexpr std::uint16_t COMMENT_CODE = 999;

// The form that a version text names: AC1009 to AC1011 the 1-byte form, AC1012 and later the
// 2-byte form, anything else release 10.
ReleaseForm form_of_version(std::string_view version);

class ReleaseRecognizer {
 public:
  // Whether a group of `code` could be the next one of the opening (a 999 comment included);
  // a group that could not be decides the drawing as release 10 without its value.
  bool wants(std::uint16_t code) const;

  // Takes the next group of the drawing: its code (the low 16 bits of the code line, or the
  // code as the form being tried reads it) and its String value as the later forms read it (a
  // value line as it stands). Gives true once decided: either the opening is complete or it
  // cannot be the opening any more.
  bool take(std::uint16_t code, std::string_view value);

  bool decided() const { return decided_; }
  // Whether the whole opening was seen; version() then holds $ACADVER's value.
  bool complete() const { return matched_ == 4; }
  const std::string& version() const { return version_; }
  // The form the version names; release 10 unless complete.
  ReleaseForm form() const { return complete() ? form_of_version(version_) : ReleaseForm::Release10; }

 private:
  int groups_ = 0;   // groups taken, comments included
  int matched_ = 0;  // groups of the opening matched so far
  bool decided_ = false;
  std::string version_;
};
