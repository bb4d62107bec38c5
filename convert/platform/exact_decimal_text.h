#pragma once
// The standard library's exact conversions between a double and decimal text, which the real
// rules fall back on for their rare hard cases. Where <charconv> has them for doubles they are
// taken from there (exact_decimal_text_charconv.cpp, built only there: DXF_CHARCONV_DOUBLES);
// elsewhere, as in the WebAssembly build's library, from C's strtod and printf, which are exact
// as well (exact_decimal_text_stdio.cpp, built everywhere, so that the two can be compared).
// Both give the same bytes.

#define DXF_DECLARE_EXACT_DECIMAL_TEXT                                                        \
  /* The double nearest the decimal text [first, last) ("<digits>e<exponent>", no sign, the   \
     digits not all zero), ties to even; `out_of_range` where that is infinite or zero. */     \
  double text_to_double(const char* first, const char* last, double out_of_range);            \
  /* `value` (finite, positive) as d.ddde+XX with `decimals` digits after the point, rounded  \
     from its exact binary value, ties to even, into [first, last); gives the text's end. */  \
  char* scientific_text(double value, int decimals, char* first, char* last);

namespace charconv_text {
DXF_DECLARE_EXACT_DECIMAL_TEXT
}
namespace stdio_text {
DXF_DECLARE_EXACT_DECIMAL_TEXT
}
#undef DXF_DECLARE_EXACT_DECIMAL_TEXT

#if DXF_CHARCONV_DOUBLES
namespace exact_text = charconv_text;
#else
namespace exact_text = stdio_text;
#endif
