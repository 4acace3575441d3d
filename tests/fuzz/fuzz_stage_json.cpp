// Fuzz target: the asset loader on stage and scene files. Any text, JSON or not, is either a
// prefab that loads and builds, or refused with an AssetError; never a crash, a hang or a leak.
// The shipped assets are the folder the texts' references resolve in.

#include <cstdint>
#include <string_view>

#include "engine/assets/asset_error.h"
#include "engine/assets/assets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static engine::Assets& assets = [] () -> engine::Assets& {
    engine::Assets::SetDefaultRoot(TUMBIX_SHIPPED_ASSETS);
    return engine::Assets::Default();
  }();
  try {
    assets.LoadPrefabText(std::string_view(reinterpret_cast<const char*>(data), size), "fuzzed.json");
  } catch (const engine::AssetError&) {
  }
  return 0;
}
