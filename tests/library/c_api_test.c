/* A C program using the C interface: conversions of every end, a failure's report, the writer
 * with a failure and a drawing after it, one file on both sides refused, and the refusals of
 * bad arguments. Exits with 1 and names every check that failed. Arguments: the bundled ASCII
 * sample and a scratch folder. */
#define _POSIX_C_SOURCE 200809L /* symlink() under strict C11 */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "dxfconvert/dxfconvert.h"

static int failures = 0;

#define CHECK(condition)                                              \
  do {                                                                \
    if (!(condition)) {                                               \
      fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      ++failures;                                                     \
    }                                                                 \
  } while (0)

static char* read_all(const char* path, size_t* size) {
  FILE* file = fopen(path, "rb");
  char* bytes = NULL;
  size_t used = 0;
  size_t room = 0;
  if (file == NULL) return NULL;
  for (;;) {
    size_t n;
    if (used == room) {
      room = room * 2 + 65536;
      bytes = realloc(bytes, room);
    }
    n = fread(bytes + used, 1, room - used, file);
    if (n == 0) break;
    used += n;
  }
  fclose(file);
  *size = used;
  return bytes;
}

int main(int argc, char** argv) {
  char binary_path[4096];
  char ascii_path[4096];
  char drawing_path[4096];
  size_t sample_size = 0;
  size_t binary_size = 0;
  size_t output_size = 0;
  char* sample;
  char* binary;
  const void* output;
  const dxf_report* report;
  dxf_options to_ascii = {DXF_BINARY_TO_ASCII, 1, NULL};
  dxf_handle* handle = dxf_new();
  int fd_in;
  int fd_out;
  if (argc != 3 || handle == NULL) return 2;
  snprintf(binary_path, sizeof binary_path, "%s/sample.dxb", argv[2]);
  snprintf(ascii_path, sizeof ascii_path, "%s/sample.dxf", argv[2]);
  snprintf(drawing_path, sizeof drawing_path, "%s/drawing.dxb", argv[2]);
  sample = read_all(argv[1], &sample_size);
  CHECK(sample != NULL);
  if (sample == NULL) return 1;

  /* A file to a file, detected; then memory to memory back again. */
  CHECK(dxf_convert_file(handle, argv[1], binary_path, NULL) == DXF_OK);
  CHECK(dxf_report_of(handle) == NULL);
  CHECK(dxf_direction_of(handle) == DXF_ASCII_TO_BINARY);
  binary = read_all(binary_path, &binary_size);
  CHECK(binary != NULL && binary_size > 22);
  CHECK(dxf_detect_direction(binary, binary_size) == DXF_BINARY_TO_ASCII);
  CHECK(dxf_convert_memory(handle, binary, binary_size, &to_ascii) == DXF_OK);
  output = dxf_output(handle, &output_size);
  CHECK(output_size > 5 && memcmp((const char*)output + output_size - 5, "EOF\r\n", 5) == 0);

  /* A descriptor to a descriptor gives the same bytes as memory. */
  fd_in = open(binary_path, O_RDONLY);
  fd_out = open(ascii_path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  CHECK(dxf_convert_descriptor(handle, fd_in, fd_out, NULL) == DXF_OK);
  CHECK(dxf_direction_of(handle) == DXF_BINARY_TO_ASCII);
  close(fd_in);
  close(fd_out);
  {
    size_t size = 0;
    size_t memory_size = 0;
    char* by_descriptor = read_all(ascii_path, &size);
    CHECK(dxf_convert_memory(handle, binary, binary_size, NULL) == DXF_OK);
    output = dxf_output(handle, &memory_size);
    CHECK(by_descriptor != NULL && size == memory_size && memcmp(by_descriptor, output, size) == 0);
    free(by_descriptor);
  }

  /* A 2-byte drawing's string by the caret rule: "^J" is a line feed in binary, and back. */
  {
    static const char caret_ascii[] =
        "0\r\nSECTION\r\n2\r\nHEADER\r\n9\r\n$ACADVER\r\n1\r\nAC1032\r\n1\r\ntwo^Jlines ^ caret\r\n0\r\nEOF\r\n";
    static const char caret_value[] = "\x01\x00two\nlines ^caret";
    size_t caret_size = 0;
    char* caret_binary;
    CHECK(dxf_convert_memory(handle, caret_ascii, sizeof caret_ascii - 1, NULL) == DXF_OK);
    output = dxf_output(handle, &caret_size);
    CHECK(caret_size > 22 + 39 + sizeof caret_value);
    CHECK(memcmp((const char*)output + 22 + 39, caret_value, sizeof caret_value) == 0);
    caret_binary = malloc(caret_size);
    memcpy(caret_binary, output, caret_size);
    CHECK(dxf_convert_memory(handle, caret_binary, caret_size, NULL) == DXF_OK);
    output = dxf_output(handle, &caret_size);
    CHECK(caret_size == sizeof caret_ascii - 1 && memcmp(output, caret_ascii, caret_size) == 0);
    free(caret_binary);
  }

  /* A cut binary drawing: the report as ospreys prints it, and the bytes before it kept. */
  CHECK(dxf_convert_memory(handle, binary, 10, &to_ascii) == DXF_FAILED);
  report = dxf_report_of(handle);
  CHECK(report != NULL);
  if (report != NULL) {
    CHECK(report->code == 6);
    CHECK(strcmp(report->message, "Not a valid binary dxf.") == 0);
    CHECK(report->position == 0);
    CHECK(strcmp(report->system_text, "Error 0") == 0);
    CHECK(strcmp(report->stdout_text, "\nNot a valid binary dxf.  6\n") == 0);
    CHECK(strcmp(report->stderr_text, "Dos error : Error 0\n") == 0);
  }
  CHECK(dxf_convert_file(handle, "/nonexistent/in.dxf", binary_path, NULL) == DXF_FAILED);
  report = dxf_report_of(handle);
  CHECK(report != NULL && report->code == 28 && report->position == -2 &&
        strcmp(report->system_text, "No such file or directory") == 0);

  /* One file on both sides, by its name and by a symlink: the programs' refusal, code 61, and
   * the drawing as it was. */
  {
    char link_path[4096];
    size_t size = 0;
    char* after;
    snprintf(link_path, sizeof link_path, "%s/link.dxb", argv[2]);
    CHECK(symlink(binary_path, link_path) == 0);
    CHECK(dxf_convert_file(handle, binary_path, binary_path, NULL) == DXF_FAILED);
    report = dxf_report_of(handle);
    CHECK(report != NULL && report->code == 61 && report->code == DXF_CODE_SAME_FILE_REFUSED && report->plain && report->position == 0 &&
          strcmp(report->message, "To Dangerous to attempt change into same filename!") == 0 &&
          strcmp(report->stdout_text, " To Dangerous to attempt change into same filename!  61\n") == 0 &&
          strcmp(report->stderr_text, "") == 0);
    CHECK(dxf_convert_file(handle, link_path, binary_path, &to_ascii) == DXF_FAILED);
    report = dxf_report_of(handle);
    CHECK(report != NULL && report->code == 61);
    after = read_all(binary_path, &size);
    CHECK(after != NULL && size == binary_size && memcmp(after, binary, size) == 0);
    free(after);
  }

  /* The writer: a full disk reported, the drawing closed, then a drawing that completes. */
  CHECK(dxf_writer_open(handle, "/dev/full", 0) == DXF_OK);
  CHECK(dxf_writer_sentinel(handle) == DXF_OK);
  CHECK(dxf_writer_close(handle) == DXF_FAILED);
  report = dxf_report_of(handle);
  CHECK(report != NULL && report->code == 2 && strcmp(report->system_text, "No space left on device") == 0);
  CHECK(dxf_writer_string(handle, 0, "EOF") == DXF_FAILED); /* nothing open any more */
  report = dxf_report_of(handle);
  CHECK(report != NULL && report->code == 3 && strcmp(report->system_text, "Bad file number") == 0);

  CHECK(dxf_writer_open(handle, drawing_path, 0) == DXF_OK);
  CHECK(dxf_writer_sentinel(handle) == DXF_OK);
  CHECK(dxf_writer_header_section(handle) == DXF_OK);
  CHECK(dxf_writer_tables_section(handle) == DXF_OK);
  CHECK(dxf_writer_string(handle, 0, "SECTION") == DXF_OK);
  CHECK(dxf_writer_string(handle, 2, "ENTITIES") == DXF_OK);
  CHECK(dxf_writer_string(handle, 0, "POINT") == DXF_OK);
  CHECK(dxf_writer_string(handle, 8, "0") == DXF_OK);
  CHECK(dxf_writer_real(handle, 10, 1.5) == DXF_OK);
  CHECK(dxf_writer_real(handle, 20, 2.5) == DXF_OK);
  CHECK(dxf_writer_integer(handle, 62, 3) == DXF_OK);
  CHECK(dxf_writer_string(handle, 0, "ENDSEC") == DXF_OK);
  CHECK(dxf_writer_string(handle, 0, "EOF") == DXF_OK);
  CHECK(dxf_writer_close(handle) == DXF_OK);
  CHECK(dxf_convert_file(handle, drawing_path, ascii_path, NULL) == DXF_OK);
  CHECK(dxf_direction_of(handle) == DXF_BINARY_TO_ASCII);

  /* Arguments that cannot be used are refused before anything is done. */
  CHECK(dxf_writer_real(handle, 0, 1.0) == DXF_INVALID_ARGUMENT);  /* code 0 holds a string */
  CHECK(dxf_writer_string(handle, 10, "x") == DXF_INVALID_ARGUMENT);
  CHECK(dxf_convert_file(NULL, argv[1], binary_path, NULL) == DXF_INVALID_ARGUMENT);
  CHECK(dxf_convert_memory(handle, NULL, 5, NULL) == DXF_INVALID_ARGUMENT);
  CHECK(dxf_report_of(NULL) == NULL);

  free(sample);
  free(binary);
  dxf_free(handle);
  if (failures != 0) fprintf(stderr, "%d checks failed\n", failures);
  return failures == 0 ? 0 : 1;
}
