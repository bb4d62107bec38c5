// The line stops where the build knows no vector kernel: byte by byte.
#include "convert/ascii/line_stop_pass.h"
#include "convert/ascii/line_stops.h"

void find_line_stops(const char* data, std::size_t size, std::uint64_t* marks) { plain_line_stops(data, size, marks); }

std::vector<NamedLineStopKernel> line_stop_kernels() { return {{"plain", plain_line_stops}}; }
