#pragma once
// The work of ospreys: a binary drawing in, the ASCII drawing out.

// Converts until a String group "EOF" or the end of the input has been written; every failure
// ends the process in a fatal report.
void convert_binary_to_ascii(const char* input_name, const char* output_name);
