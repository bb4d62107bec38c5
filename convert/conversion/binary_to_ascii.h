#pragma once
// The work of ospreys: a binary drawing in, the ASCII drawing out.

#include "convert/conversion/conversion_record.h"

// Converts the record's input into its output until a String group "EOF" or the end of the
// input has been written, with large regular files on the cores its settings allow; every
// failure is reported on its failure record, as its mode says. The output is opened after the
// input, and not at all when the input failed to open. A drawing that names no release is read
// in the form the record's release chooses, and the record's release tells whether one read by
// the release-10 rules held codes above 255 (never so for a binary drawing: a code byte cannot
// be above 255).
void convert_binary_to_ascii(ConversionRecord& conversion);

// The same from a file to a file by name, on the record's settings and failure record.
void convert_binary_to_ascii(const char* input_name, const char* output_name, ConversionRecord& conversion);
