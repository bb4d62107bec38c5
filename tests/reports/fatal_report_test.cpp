// The text of the fatal reports and of the system error conditions.

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>

#include "reports/failure_record.h"
#include "reports/fatal_report.h"
#include "reports/system_error.h"

namespace {

// The sign carries the direction and the magnitude the place: a negative position gives a writing
// line, a positive one a reading line, and 0 leaves the line out.
TEST(FatalReportText, PositionLineChosenBySign) {
  struct Case {
    std::int64_t position;
    const char* position_line;
  };
  // The last two cases guard the width. 5000000000 does not fit in 32 bits, and the magnitude of
  // INT64_MIN is one more than INT64_MAX, so negating it as a signed 64-bit value would overflow.
  for (const Case& c : {Case{0, ""}, Case{-1, "Writing position 1\n"}, Case{-2, "Writing position 2\n"},
                        Case{1, "Reading position 1\n"}, Case{-345, "Writing position 345\n"},
                        Case{5000000000LL, "Reading position 5000000000\n"},
                        Case{INT64_MIN, "Writing position 9223372036854775808\n"}}) {
    const Report report = full_report("Unable to write dxf.", 29, c.position, 0);
    EXPECT_EQ(report.stdout_text(), std::string("\nUnable to write dxf.  29\n") + c.position_line);
    EXPECT_EQ(report.stderr_text(), "Dos error : Error 0\n");
  }
}

TEST(FatalReportText, PlainReportHasOnlyItsLine) {
  // Position -7 and ENOENT are set on purpose: a plain report must print neither, so standard
  // error stays empty. With an empty message only the leading space and the two before the code
  // remain, hence three spaces and the 4.
  Report report{true, "", 4, -7, ENOENT, ""};
  EXPECT_EQ(report.stdout_text(), "   4\n");
  EXPECT_EQ(report.stderr_text(), "");
  report.message = "Can't make layer node";
  report.code = 1;
  EXPECT_EQ(report.stdout_text(), " Can't make layer node  1\n");
}

TEST(SystemErrorText, LinuxConditionsMapToTheirTexts) {
  struct Case {
    int number;
    const char* text;
  };
  // Several conditions share one text: ENFILE reads as EMFILE does, and EPERM, EISDIR, EROFS and
  // ETXTBSY read as EACCES does.
  for (const Case& c : {Case{0, "Error 0"}, Case{ENOENT, "No such file or directory"}, Case{EMFILE, "Too many open files"},
                        Case{ENFILE, "Too many open files"}, Case{EACCES, "Permission denied"}, Case{EPERM, "Permission denied"},
                        Case{EISDIR, "Permission denied"}, Case{EROFS, "Permission denied"}, Case{ETXTBSY, "Permission denied"},
                        Case{EBADF, "Bad file number"}, Case{ENOMEM, "Not enough memory"}, Case{ERANGE, "Result too large"}}) {
    EXPECT_EQ(system_error_text(c.number), c.text) << c.number;
  }
  // A condition outside the table above takes the C library's own wording.
  EXPECT_EQ(system_error_text(ENOSPC), std::strerror(ENOSPC));
}

// A record that throws hands the report back to the test instead of ending the process.
TEST(FatalRoutines, ReadPositionAndRecordedConditionAtTheMomentOfTheReport) {
  FailureRecord failures(FailureMode::Throw);
  errno = EACCES;  // errno alone is not the program's record
  record_system_error(failures, ENOENT);
  record_system_error(failures, 0);  // nothing failed: the last condition stays
  failures.position = 12;
  try {
    fatal_error(failures, "Unable to read ascii dxf.", 9);
    // Reached only if fatal_error returns; without it a missing throw would skip every check in
    // the handler and pass.
    ADD_FAILURE() << "no report";
  } catch (const ReportedFailure& r) {
    EXPECT_FALSE(r.report().plain);
    EXPECT_EQ(r.report().code, 9);
    EXPECT_EQ(r.report().position, 12);
    // ENOENT here shows that neither the EACCES left in errno nor the later 0 replaced the
    // recorded condition.
    EXPECT_EQ(r.report().system_error, ENOENT);
    EXPECT_STREQ(r.what(), "Unable to read ascii dxf.");
  }
  // The report resets the position, so a later failure on the same record cannot repeat 12.
  EXPECT_EQ(failures.position, 0);  // taken by the report
  try {
    fatal_error_plain(failures, "", 4);
    ADD_FAILURE() << "no report";
  } catch (const ReportedFailure& r) {
    EXPECT_TRUE(r.report().plain);
    EXPECT_EQ(r.report().stdout_text(), "   4\n");
  }
}

// Two records never see each other's position or condition.
TEST(FatalRoutines, EachRecordKeepsItsOwnState) {
  FailureRecord first(FailureMode::Throw);
  FailureRecord second(FailureMode::Throw);
  record_system_error(first, ENOENT);
  // The first record is loaded before the second one reports, so any shared state would show up as
  // -5 or ENOENT in the second's report.
  first.position = -5;
  try {
    fatal_error(second, "second", 1);
  } catch (const ReportedFailure& r) {
    EXPECT_EQ(r.report().position, 0);
    EXPECT_EQ(r.report().system_error, 0);
  }
  EXPECT_EQ(first.condition, ENOENT);
  EXPECT_EQ(first.position, -5);
}

}  // namespace
