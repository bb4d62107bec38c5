#pragma once
// What differs between the releases the writer composes, one row per release; every writer
// consults the row of its drawing instead of asking which release it is.
//
// A drawing's release is its $ACADVER when the header is written. A name of the table composes
// that release. Any other name that claims no later release (AC1009 of R11/R12, a name of the
// program's own, any text) composes release 10 exactly, with that $ACADVER; a name of a later
// release that the writer does not compose (AC1012 to AC1014, or above AC1032) is refused.

#include <cstdint>
#include <string_view>

#include "convert/release_forms/group_encoding.h"
#include "writer/output/text_encoding.h"

struct ReleaseRow {
  std::string_view acadver;       // "" for release 10, whose name is whatever $ACADVER holds
  std::string_view name;          // as a CAD program's "save as" names it
  ReleaseForm form;               // 1-byte codes (release 10) or 16-bit codes
  TextEncoding text;              // how strings are encoded
  bool structured;                // handles, owners, subclass markers, CLASSES, OBJECTS
  bool block_record_units;        // BLOCK_RECORD 70 insertion units, 280 explodability, 281 scalability
  bool required_versions;         // $REQUIREDVERSIONS (a 64-bit integer, 160) after $DWGCODEPAGE
};

inline constexpr ReleaseRow RELEASE_10 = {"", "release 10", ReleaseForm::Release10, TextEncoding::AsGiven,
                                          false, false, false};

inline constexpr ReleaseRow LATER_RELEASES[] = {
    {"AC1015", "R2000", ReleaseForm::TwoByteCodes, TextEncoding::Ansi1252, true, false, false},
    {"AC1018", "R2004", ReleaseForm::TwoByteCodes, TextEncoding::Ansi1252, true, false, false},
    {"AC1021", "R2007", ReleaseForm::TwoByteCodes, TextEncoding::Utf8, true, true, false},
    {"AC1024", "R2010", ReleaseForm::TwoByteCodes, TextEncoding::Utf8, true, true, false},
    {"AC1027", "R2013", ReleaseForm::TwoByteCodes, TextEncoding::Utf8, true, true, true},
    {"AC1032", "R2018", ReleaseForm::TwoByteCodes, TextEncoding::Utf8, true, true, true},
};

// The row that composes a drawing whose $ACADVER is `acadver`, or none when it is refused.
const ReleaseRow* composed_release(std::string_view acadver);
