#pragma once
// A conversion's outcome held against what the plain whole-input reading says it must be: the
// same output bytes and, for a failure, the same report at the same position.

#include <gtest/gtest.h>

#include <string>

#include "dxfconvert/conversion.h"
#include "tests/support/reference_conversion.h"

inline void expect_as_reference(const ExpectedConversion& expected, const dxfconvert::ConversionResult& result,
                                const std::string& output) {
  EXPECT_EQ(result.completed(), expected.completed);
  EXPECT_EQ(output.size(), expected.output.size());
  EXPECT_TRUE(output == expected.output) << "output differs";
  if (!expected.completed) {
    EXPECT_EQ(result.report.message, expected.message);
    EXPECT_EQ(result.report.code, expected.code);
    EXPECT_EQ(result.report.position, expected.position);
  }
}
