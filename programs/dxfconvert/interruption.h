#pragma once
// An interrupted batch (SIGINT, SIGTERM, SIGHUP) removes the temporary files of the conversions
// it is writing, then ends as the signal would have ended it.

// Call before any other thread starts: the signals are taken by a thread of their own.
void remove_temporaries_on_interruption();
