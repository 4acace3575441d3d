#pragma once
// The preference store of the device the game runs on: the SQLite database in the data folder
// on desktop (SqlitePrefs), the page's localStorage in the browser (SnapshotPrefs over one
// item, "tumbix.prefs"). Both commit the writes made since the last commit together.

#include <filesystem>
#include <memory>

#include "engine/prefs/platform_prefs.h"

namespace engine {

// `dataDirectory` is where the desktop store lives (created when missing); the browser's store
// has no folder and ignores it.
std::unique_ptr<PlatformPrefs> OpenDevicePrefs(const std::filesystem::path& dataDirectory);

}  // namespace engine
