#pragma once
// The drawing writer's one output file and its group emitter.

#include <cstdint>

// Opens the drawing: created or emptied when `append` is 0; an existing file, every write at
// its end, otherwise. Failure: code 1, "Can't open file for writing : " and the name.
void open_output(const char* name, int append);

// The 22-byte binary sentinel. Failure: code 2, "Unable to write header to file".
void write_sentinel();

// One group: the code byte, then the value by the code-range rule (a NUL-terminated string for
// codes 0-9, a double for 10-59 and 210-255, an int16_t for 60-209). Failure: code 3 for the
// code byte, 4 for the value, "Error writing binary dxf file." at the writing position.
void write_group(std::uint8_t code, const void* value);

// The group 0 "SECTION".
void begin_section();

// Writes out what is pending and closes the drawing.
void close_output();
