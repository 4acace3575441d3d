#pragma once
// Commits the scene's preference store at the end of every frame and when the app is paused, so
// the entries one frame wrote are saved together and a crash loses at most the frame in progress.
// The application also commits at exit. The store must outlive the scene or be unset first.

#include "engine/core/scene.h"
#include "engine/prefs/platform_prefs.h"

namespace engine {

class PrefsCommitter final : public SceneSystem {
 public:
  explicit PrefsCommitter(Scene& scene) {}

  void SetPrefs(PlatformPrefs* prefs) { prefs_ = prefs; }
  PlatformPrefs* prefs() const { return prefs_; }

  void OnFrameEnd() override { Commit(); }
  void OnApplicationPause(bool paused) override {
    if (paused) Commit();
  }
  void Commit() {
    if (prefs_ != nullptr) prefs_->Commit();
  }

 private:
  PlatformPrefs* prefs_ = nullptr;
};

}  // namespace engine
