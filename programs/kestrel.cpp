// kestrel: converts an ASCII drawing into the binary encoding.

#include "convert/ascii_to_binary/ascii_to_binary.h"
#include "frontend/front_end.h"

int main(int argc, char** argv) {
  return run_front_end(argc, argv, KESTREL_TEXTS, convert_ascii_to_binary);
}
