/*
 * Picks the preference store at compile time; the caller owns the result and sees only the
 * PlatformPrefs interface, whichever store is behind it.
 */
#include "engine/prefs/device_prefs.h"

#if defined(__EMSCRIPTEN__)
#include "engine/prefs/web_storage_slot.h"
#else
#include "engine/prefs/sqlite_prefs.h"
#endif

namespace engine {

std::unique_ptr<PlatformPrefs> OpenDevicePrefs(const std::filesystem::path& dataDirectory) {
#if defined(__EMSCRIPTEN__)
  return std::make_unique<SnapshotPrefs>(std::make_unique<WebStorageSlot>("tumbix.prefs"));
#else
  return std::make_unique<SqlitePrefs>(dataDirectory);
#endif
}

}  // namespace engine
