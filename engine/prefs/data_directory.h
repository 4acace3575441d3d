#pragma once
// Where the game keeps what it writes (preferences, events): $XDG_DATA_HOME/tumbix, or
// ~/.local/share/tumbix, unless the command line names a folder (--data-dir).

#include <filesystem>

namespace engine {

// The default folder; not created here. std::runtime_error when neither XDG_DATA_HOME (absolute)
// nor HOME is set.
std::filesystem::path DefaultDataDirectory();

}  // namespace engine
