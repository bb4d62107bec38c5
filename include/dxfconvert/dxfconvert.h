/* The conversions and the drawing writer for C and for other languages' foreign-function
 * interfaces. Nothing is printed and nothing ends the process: every call gives a status, and a
 * failure's report (the code, message, position and system text the programs print) is kept in
 * the handle that the call was given, until its next call or dxf_free. Handles are opaque; no
 * C++ type crosses this interface. One handle is used by one thread at a time; conversions on
 * different handles may run at once. The dxf_writer_ calls below compose a drawing the handle
 * holds of its own (as dxfconvert/dxfdrawing.h's drawing handles do, with the whole writer):
 * two handles never share a drawing or its failures, and neither is the process's default. */
#ifndef DXFCONVERT_DXFCONVERT_H
#define DXFCONVERT_DXFCONVERT_H

#include <stddef.h>
#include <stdint.h>

#include "dxfconvert/report_codes.h"
#include "dxfconvert/version.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef enum dxf_status {
  DXF_OK = 0,               /* the conversion completed, or the writer call succeeded */
  DXF_FAILED = 1,           /* it failed: dxf_report() says why */
  DXF_INVALID_ARGUMENT = 2, /* a null handle or a null pointer where one is needed */
  DXF_NO_MEMORY = 3         /* no storage for the handle's results */
} dxf_status;

typedef enum dxf_direction {
  DXF_DETECT = 0,          /* binary to ASCII when the input begins with the binary sentinel */
  DXF_ASCII_TO_BINARY = 1, /* what kestrel does */
  DXF_BINARY_TO_ASCII = 2  /* what ospreys does */
} dxf_direction;

typedef struct dxf_options {
  dxf_direction direction;
  unsigned threads; /* 0: the cores the process may use; 1: the calling thread alone */
  /* The release ("AC1021") to convert a drawing that names none by; NULL or "": the release-10
   * rules. A drawing that names its release is converted by it. Another text than "AC" and four
   * digits fails the conversion with the plain report "Not a release : TEXT" 50. */
  const char* release;
} dxf_options;

/* A failure as the program prints it, the fields of the C++ dxfconvert::Report
 * (dxfconvert/report.h); its code is one of enum dxf_code (dxfconvert/report_codes.h). The
 * texts live in the handle. */
typedef struct dxf_report {
  int plain;              /* no position line and no system error line */
  int code;
  int64_t position;       /* negative: writing position -position; positive: reading; 0: none */
  int system_error;       /* errno number of the last failing condition, 0 for none */
  const char* message;
  const char* system_text;
  const char* stdout_text; /* the bytes the program writes to standard output for it */
  const char* stderr_text; /* and to standard error */
} dxf_report;

/* The results of the calls made with it: the last report, the last memory output. */
typedef struct dxf_handle dxf_handle;

dxf_handle* dxf_new(void); /* NULL when there is no storage */
void dxf_free(dxf_handle* handle);

/* The last call's failure, NULL when it did not fail. */
const dxf_report* dxf_report_of(const dxf_handle* handle);

/* Conversions; `options` may be NULL for the defaults (detect, all cores). Two names of one
 * file, or two descriptors of one regular file, are refused before anything is opened:
 * DXF_FAILED with a plain report of code 61 (DXF_CODE_SAME_FILE_REFUSED), "To Dangerous to attempt change into same filename!". */
dxf_status dxf_convert_file(dxf_handle* handle, const char* input_name, const char* output_name,
                            const dxf_options* options);
dxf_status dxf_convert_memory(dxf_handle* handle, const void* input, size_t size, const dxf_options* options);
dxf_status dxf_convert_descriptor(dxf_handle* handle, int input_fd, int output_fd, const dxf_options* options);
/* The bytes the last dxf_convert_memory wrote (all of them, or those before its failure). */
const void* dxf_output(const dxf_handle* handle, size_t* size);
/* What the last conversion, completed, tells beside its output; NULL when nothing. The one
 * warning: "names no release ($ACADVER) but holds group codes above 255: converted by the
 * release-10 rules" (an ASCII drawing whose codes 330, 100, ... were kept to their low 8 bits). */
const char* dxf_warning_of(const dxf_handle* handle);
/* The direction the last conversion took. */
dxf_direction dxf_direction_of(const dxf_handle* handle);
dxf_direction dxf_detect_direction(const void* first_bytes, size_t size);

/* The drawing writer on the handle's own drawing, reporting through `handle`: open (append 0
 * creates or empties), the sentinel, the HEADER and TABLES sections from the writer's records,
 * groups by value form (codes 0-9 strings, 10-59 and 210-255 reals, 60-209 integers), and close. A failure closes
 * the drawing with every byte before it written; a new drawing may be opened afterwards. */
dxf_status dxf_writer_open(dxf_handle* handle, const char* name, int append);
dxf_status dxf_writer_sentinel(dxf_handle* handle);
dxf_status dxf_writer_header_section(dxf_handle* handle);
dxf_status dxf_writer_tables_section(dxf_handle* handle);
dxf_status dxf_writer_string(dxf_handle* handle, uint8_t code, const char* value);
dxf_status dxf_writer_real(dxf_handle* handle, uint8_t code, double value);
dxf_status dxf_writer_integer(dxf_handle* handle, uint8_t code, int16_t value);
dxf_status dxf_writer_close(dxf_handle* handle);

#ifdef __cplusplus
}
#endif

#endif
