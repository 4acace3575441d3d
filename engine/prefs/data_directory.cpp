/*
 * Builds the path from the environment without touching the disk: XDG_DATA_HOME first, then HOME.
 * An empty variable counts as unset, and a relative XDG_DATA_HOME such as "data" falls through to
 * HOME.
 */
#include "engine/prefs/data_directory.h"

#include <cstdlib>
#include <stdexcept>

namespace engine {

std::filesystem::path DefaultDataDirectory() {
  // The XDG rules: a relative XDG_DATA_HOME is invalid and ignored.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') {
    std::filesystem::path base(xdg);
    if (base.is_absolute()) return base / "tumbix";
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    return std::filesystem::path(home) / ".local" / "share" / "tumbix";
  }
  throw std::runtime_error("no data folder: neither XDG_DATA_HOME nor HOME is set (pass --data-dir)");
}

}  // namespace engine
