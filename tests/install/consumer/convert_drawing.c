/* A C program of a user's own, linked by a C compiler with the flags pkg-config gives: it converts
 * its first argument into its second and prints the report of a failure. */
#include <stdio.h>

#include "dxfconvert/dxfconvert.h"

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  dxf_handle* handle = dxf_new();
  if (handle == NULL) return 2;
  const int failed = dxf_convert_file(handle, argv[1], argv[2], NULL) != DXF_OK;
  if (failed) fputs(dxf_report_of(handle)->stdout_text, stdout);
  dxf_free(handle);
  return failed;
}
