// The code tables: a code added to the programs' own (the refusal, the library's and the npm
// package's, the batch's, the writer's checks of a drawing) shares its number with no other
// failure that the same caller can meet, and each program's own codes differ by code or by form
// (the writer's full 1 to 3 and its plain 1 to 3 are the programs' own recurrence).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dxfconvert/report_codes.h"

namespace {

struct Code {
  const char* name;
  int code;
  bool plain;
  bool added;  // not one of the programs' own
};

constexpr bool PLAIN = true;
constexpr bool FULL = false;

#define PROGRAMS_CODE(name, code, form, message) Code{#name, code, form, false},
#define ADDED_CODE(name, code, form, message) Code{#name, code, form, true},
#define WRITER_CODE(name, code, form, message) Code{#name, code, form, code >= 40},

std::vector<Code> joined(std::initializer_list<std::vector<Code>> parts) {
  std::vector<Code> all;
  for (const std::vector<Code>& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

const std::vector<Code> BOTH = {DXF_CONVERSION_CODES(PROGRAMS_CODE)};
const std::vector<Code> KESTREL = {DXF_KESTREL_CODES(PROGRAMS_CODE)};
const std::vector<Code> OSPREYS = {DXF_OSPREYS_CODES(PROGRAMS_CODE)};
const std::vector<Code> LIBRARY = {DXF_LIBRARY_CODES(ADDED_CODE)};
const std::vector<Code> BATCH = {DXF_BATCH_CODES(ADDED_CODE)};
const std::vector<Code> WRITER = {DXF_WRITER_CODES(WRITER_CODE)};

// The writer's reports of its output, which dxf_writer_ calls on a conversion's C handle give
// (the process's default drawing, of release 10 unless C++ changed it, checks no structure).
std::vector<Code> writer_output() {
  std::vector<Code> output;
  for (const Code& c : WRITER) {
    if (!c.plain) output.push_back(c);
  }
  return output;
}

TEST(ReportCodes, AnAddedCodeSharesItsNumberWithNothingItsCallerMeets) {
  const struct {
    const char* caller;
    std::vector<Code> codes;
  } callers[] = {
      {"kestrel, the library and the package ASCII to binary", joined({BOTH, KESTREL, LIBRARY})},
      {"ospreys, the library and the package binary to ASCII", joined({BOTH, OSPREYS, LIBRARY})},
      {"dxfconvert and convert_tree", joined({BOTH, KESTREL, OSPREYS, LIBRARY, BATCH})},
      {"a C conversion handle", joined({BOTH, KESTREL, OSPREYS, LIBRARY, writer_output()})},
      {"the drawing writer", WRITER},
  };
  for (const auto& caller : callers) {
    for (std::size_t i = 0; i < caller.codes.size(); ++i) {
      for (std::size_t j = i + 1; j < caller.codes.size(); ++j) {
        const Code& a = caller.codes[i];
        const Code& b = caller.codes[j];
        EXPECT_FALSE(a.code == b.code && (a.added || b.added))
            << caller.caller << ": " << a.name << " and " << b.name << " are both " << a.code;
      }
    }
  }
}

TEST(ReportCodes, EachProgramsOwnCodesDifferByCodeOrForm) {
  for (const std::vector<Code>& family : {joined({BOTH, KESTREL}), joined({BOTH, OSPREYS}), WRITER}) {
    for (std::size_t i = 0; i < family.size(); ++i) {
      for (std::size_t j = i + 1; j < family.size(); ++j) {
        const Code& a = family[i];
        const Code& b = family[j];
        EXPECT_FALSE(a.code == b.code && a.plain == b.plain) << a.name << " and " << b.name << " are both " << a.code;
      }
    }
  }
}

}  // namespace
