#pragma once
// The library's conversions on settings of the caller's in place of the defaults: how tests,
// fuzz targets and benches make input buffers, held values and pipeline jobs small, on the
// record of the one conversion they run and of no other. The caller's `threads` still apply
// over them (1: the calling thread alone; more: that many workers).

#include <string>
#include <string_view>

#include "convert/conversion/conversion_record.h"
#include "dxfconvert/conversion.h"

namespace dxfconvert {

ConversionResult convert_file(const char* input_name, const char* output_name, const ConversionOptions& options,
                              const ConversionSettings& settings);
ConversionResult convert_memory(std::string_view input, std::string& output, const ConversionOptions& options,
                                const ConversionSettings& settings);
ConversionResult convert_descriptor(int input_fd, int output_fd, const ConversionOptions& options,
                                    const ConversionSettings& settings);
ConversionResult convert_streams(const ByteStreams& streams, const ConversionOptions& options,
                                 const ConversionSettings& settings);

}  // namespace dxfconvert
