#include "writer/records/release_table.h"

#include "convert/release_forms/release_form.h"

const ReleaseRow* composed_release(std::string_view acadver) {
  for (const ReleaseRow& row : LATER_RELEASES) {
    if (row.acadver == acadver) return &row;
  }
  // The conversions' rule for what a name claims: AC1012 and later claim the 16-bit codes.
  return form_of_version(acadver) == ReleaseForm::TwoByteCodes ? nullptr : &RELEASE_10;
}
