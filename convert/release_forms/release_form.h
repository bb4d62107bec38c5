#pragma once
// Which release form a drawing is in, from its leading HEADER section.
//
// A drawing names its release in the header variable $ACADVER. The drawing opens with 0 SECTION
// and 2 HEADER, after at most OPENING_COMMENTS_MAX 999 comment groups (none between the two),
// and $ACADVER may stand anywhere in that section: its group 9 "$ACADVER" and, right after it,
// the group 1 that holds the version, before the section's first group 0 (its ENDSEC) and
// within the first RELEASE_LOOK_AHEAD_BYTES bytes after 2 HEADER. A drawing without them, or
// with a version below AC1009 or one that is not "AC" and four digits, is a release-10
// drawing. Both conversions feed the groups they read ahead to the same recognizer; the bytes
// are theirs to count.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "convert/release_forms/group_encoding.h"

inline constexpr int OPENING_COMMENTS_MAX = 12;
inline constexpr std::size_t RELEASE_LOOK_AHEAD_BYTES = std::size_t{1} << 20;
inline constexpr std::uint16_t COMMENT_CODE = 999;

// The form that a version text names: AC1009 to AC1011 the 1-byte form, AC1012 and later the
// 2-byte form, anything else release 10.
ReleaseForm form_of_version(std::string_view version);

class ReleaseRecognizer {
 public:
  // Whether a group of `code` could be the next one the recognizer looks at: in the opening a
  // comment or the opening's next group, in the header any group. A group that could not be
  // decides the drawing as release 10 without its value.
  bool wants(std::uint16_t code) const;

  // Takes the next group of the drawing: its code (the low 16 bits of the code line, or the
  // code as the form being tried reads it) and its value as the later forms read a String (a
  // value line as it stands; a value of another kind is never one the recognizer matches).
  // Gives true once decided: the version is found, or it cannot be found any more.
  bool take(std::uint16_t code, std::string_view value);

  bool decided() const { return stage_ == Stage::Decided; }
  // Whether 0 SECTION and 2 HEADER were seen: the groups from here on are the header's.
  bool in_header() const { return header_seen_; }
  // Whether $ACADVER and its value were seen; version() then holds the value.
  bool complete() const { return complete_; }
  const std::string& version() const { return version_; }
  // The form the version names; release 10 unless complete.
  ReleaseForm form() const { return complete() ? form_of_version(version_) : ReleaseForm::Release10; }

 private:
  enum class Stage : std::uint8_t { Section, Header, Variables, Version, Decided };
  void decide() { stage_ = Stage::Decided; }

  Stage stage_ = Stage::Section;  // the group looked for next
  int comments_ = 0;              // comments before the opening
  bool header_seen_ = false;
  bool complete_ = false;
  std::string version_;
};
