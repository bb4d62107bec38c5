#pragma once
// A drawing that names no release: the form it is read in, and what its reading found.
//
// Without $ACADVER a drawing is read by the release-10 rules, as a release-10 drawing must be.
// Some producers of later drawings leave $ACADVER out and still write codes above 255 (330
// owner handles, 100 subclass markers), of which release 10 keeps the low 8 bits: the
// conversion tells its caller that it met such codes, and the caller may name the release to
// read a drawing that names none by. A drawing that names its release is read by its own.

#include <string_view>

#include "convert/release_forms/group_encoding.h"
#include "convert/release_forms/release_form.h"

struct UnnamedRelease {
  // Set by the caller: the form to read a drawing that names no release in.
  bool chosen = false;
  ReleaseForm form = ReleaseForm::Release10;
  // Set by the conversion: the drawing named no release, was read by the release-10 rules
  // (none chosen) and held a code line whose number is above 255.
  bool codes_above_255 = false;
};

// Whether `text` names a release as a drawing's $ACADVER does, "AC" and four digits, and the
// form it names.
inline bool release_text_form(std::string_view text, ReleaseForm& form) {
  if (text.size() != 6 || text[0] != 'A' || text[1] != 'C') return false;
  for (char c : text.substr(2)) {
    if (c < '0' || c > '9') return false;
  }
  form = form_of_version(text);
  return true;
}

// The form a drawing is read in: the one it names, or the caller's where it names none.
inline ReleaseForm form_to_read(bool named, ReleaseForm recognized, const UnnamedRelease& release) {
  return named || !release.chosen ? recognized : release.form;
}
