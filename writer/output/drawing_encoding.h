#pragma once
// The encoding of a drawing's file, chosen when it is opened: binary (the sentinel and binary
// groups) or ASCII (code and value lines, as the binary-to-ASCII conversion writes them, and no
// sentinel). Apart from the output, so that a program choosing it sees nothing of the output.

#include <cstdint>

enum class DrawingEncoding : std::uint8_t { Binary = 0, Ascii = 1 };
