// Converts a drawing with the installed conversion library, in either direction as its first
// bytes say, and prints the report when it fails.
// Usage: convert_drawing INPUT OUTPUT
#include <cstdio>

#include "dxfconvert/conversion.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const dxfconvert::ConversionResult result = dxfconvert::convert_file(argv[1], argv[2]);
  if (!result) {
    std::fputs(result.report.stdout_text().c_str(), stdout);
    return 1;
  }
  return 0;
}
