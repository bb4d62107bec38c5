/*
 * Fills the console texts of both conversion directions; values go by position, so they must keep
 * the field order of ProgramTexts.
 */
#include "programs/front_end/program_texts.h"

const ProgramTexts KESTREL_TEXTS = {
    "\nHaldor's dxf convertion  (ASCII to BINARY).",
    "\nX:\\>KESTREL input_file output_file.",
    "\nConverting ascii ",
    " to binary ",
};

const ProgramTexts OSPREYS_TEXTS = {
    "\nHaldor's dxf convertion  (BINARY to ASCII).",
    "\nX:\\>OSPREYS input_file output_file.",
    "\nConverting binary ",
    " to ascii ",
};
