#pragma once
// Values and texts shaped like those of real drawings, shared by the micro-benchmarks.

#include <cstddef>
#include <string>
#include <vector>

// Site coordinates such as 12345.678901: the doubles nearest to numbers of six decimals.
std::vector<double> coordinate_values(std::size_t count);

// Magnitudes from 1e-6 to 1e9 of both signs, every bit of the double in use.
std::vector<double> any_magnitude_values(std::size_t count);

// Magnitudes from 1e12 to 1e300, where the 18-digit limit shapes the text.
std::vector<double> large_values(std::size_t count);

// The six-decimal texts that the binary-to-ASCII conversion writes for `values`.
std::vector<std::string> real_texts(const std::vector<double>& values);

// The text of an ASCII drawing: groups of a code line and a value line, each ended by CR LF
// (or LF alone), `bytes` long or a little longer, without a line feed after its last line.
std::string ascii_drawing_text(std::size_t bytes, bool crlf);
