#pragma once
// The UTF-8 byte-order mark some editors put before a text file's first line. An ASCII drawing
// is read from the byte after it, as if it were not there; its bytes still count among the
// bytes taken, so every position past it is that of the file.

#include "convert/files/input_file.h"

inline constexpr char BYTE_ORDER_MARK[] = "\xEF\xBB\xBF";
inline constexpr std::size_t BYTE_ORDER_MARK_SIZE = sizeof BYTE_ORDER_MARK - 1;

// Takes the mark when the input begins with it; `file` must have had nothing taken yet. Reads
// on only while the bytes there can still be the mark (a pipe may deliver it a byte at a time);
// an input that ends or fails inside it is left to the line reader as it stands.
void pass_over_byte_order_mark(InputFile& file);
