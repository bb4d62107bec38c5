#pragma once
// The work of kestrel: an ASCII drawing in, the binary drawing out.

// Converts until a String group "EOF" or the end of the input has been written; every failure
// ends the process in a fatal report.
void convert_ascii_to_binary(const char* input_name, const char* output_name);
