#pragma once
// tumbix validate FILES...: loads every file as a prefab (stage templates and scenes alike) with
// every component, field and reference checked, and prints one line per file.

#include <string>
#include <vector>

// Returns 0 when every file is sound, 1 otherwise.
int ValidateFiles(const std::vector<std::string>& files);
