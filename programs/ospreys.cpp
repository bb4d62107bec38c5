// ospreys: converts a binary drawing into the ASCII encoding.

#include "convert/binary_to_ascii/binary_to_ascii.h"
#include "frontend/front_end.h"

int main(int argc, char** argv) {
  return run_front_end(argc, argv, OSPREYS_TEXTS, convert_binary_to_ascii);
}
