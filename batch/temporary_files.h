#pragma once
// The temporary files a batch is writing at the moment, so that an interrupted batch can remove
// them: a conversion in progress never survives the process, under its final name or another.

#include <string>

// Creates an empty file beside `output`, named for it and hidden (".NAME.XXXXXX", which no
// folder walk takes for a drawing), with the permissions a new file of the process gets, and
// keeps its name; false with errno when it cannot be made.
bool make_temporary(const std::string& output, std::string& temporary);

// The file has been renamed or removed by its conversion: no longer removed on interruption.
void forget_temporary(const std::string& temporary);

// Removes every temporary still kept (for an interrupted batch, just before it ends); from then
// on make_temporary makes none.
void remove_temporaries();
