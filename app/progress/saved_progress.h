#pragma once
// tumbix progress [--data-dir DIR]: prints the saved progress of a data folder, decoded with the
// build's keys, as one JSON line:
//   {"stageNo":3,"bestScore":5200,"contentPositionY":22940.0}
// An entry that was never saved is null. The keys themselves are never printed. Scripts use it to
// check what a run left behind (the kill test reads it after every kill).

#include <string>

// Returns 0 when the store opened and every entry read back; 1 when the database is unreadable
// or cannot be opened, or an entry does not decode (each said on standard error).
int PrintSavedProgress(const std::string& dataDir);
