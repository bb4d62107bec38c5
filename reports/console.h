#pragma once
// Console output straight to the standard descriptors, so that standard output and standard
// error reach the console in the order they are written. Failures are not examined.

#include <string_view>

void console_out(std::string_view text);
void console_err(std::string_view text);
// The same to any open descriptor (the programs' messages go to standard error where standard
// output is their drawing).
void console_to(int fd, std::string_view text);
