#pragma once
// A block definition is the caller's sequence write_block, its entities, then write_endblk;
// nothing here tracks or enforces it.

#include <cstdint>
#include <string>

// The full head with "BLOCK", 2 name, 70 flags, 10 x, 20 y, 30 z (the base point).
void write_block(const std::string& name, std::int16_t flags, double x, double y, double z);

// 0 "ENDBLK" alone, whatever EntityProperties holds.
void write_endblk();
