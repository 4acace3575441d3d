// A small scene file with a coroutine component and a tween component, loaded and run headless:
// the engine's pieces working together the way the game uses them.

#include <gtest/gtest.h>

#include "engine/assets/assets.h"
#include "engine/assets/registry.h"
#include "engine/core/scene.h"
#include "engine/task/task.h"
#include "engine/tween/tween.h"
#include "tests/support/temp_dir.h"

namespace scene_run_test {

// Counts frames, then waits a delay of game time, and records when each wait ended.
class Pacer : public engine::Component {
 public:
  int frames = 3;
  int delayMilSec = 500;
  uint64_t framesDoneOn = 0;
  uint64_t delayDoneOn = 0;

 protected:
  void Start() override { engine::Forget(Pace()); }

 private:
  engine::Task<void> Pace() {
    for (int i = 0; i < frames; ++i) co_await engine::NextFrame();
    framesDoneOn = scene().time().frameCount;
    co_await engine::Delay(delayMilSec);
    delayDoneOn = scene().time().frameCount;
  }
};

// Slides its object to `target` over `seconds`, and notes the frame it arrived on.
class Slider : public engine::Component {
 public:
  engine::Vec3 target{0.0f};
  float seconds = 1.0f;
  uint64_t arrivedOn = 0;

 protected:
  void Start() override { engine::Forget(Slide()); }

 private:
  engine::Task<void> Slide() {
    co_await engine::Tween::Position(transform(), target, seconds).SetEase(engine::Ease::Linear);
    arrivedOn = scene().time().frameCount;
  }
};

ENGINE_REGISTER_COMPONENT(Pacer) { type.Field("frames", &Pacer::frames).Field("delayMilSec", &Pacer::delayMilSec); }
ENGINE_REGISTER_COMPONENT(Slider) { type.Field("target", &Slider::target).Field("seconds", &Slider::seconds); }

namespace {

constexpr const char* kScene = R"({ "objects": [
  { "name": "Pacer", "components": [ { "type": "Pacer", "frames": 3, "delayMilSec": 500 } ] },
  { "name": "Slider", "transform": { "position": [0, 10, 0] },
    "components": [ { "type": "Slider", "target": [0, 0, 0], "seconds": 1 } ] } ] })";

TEST(SceneRun, TimeScaleSpeedsDelaysAndTweensButNotFrameWaits) {
  testing_support::TempDir root;
  testing_support::WriteFile(root / "settings.json", "{}");
  testing_support::WriteFile(root / "scene.json", kScene);
  struct Case {
    float timeScale;
    uint64_t framesDoneOn, delayDoneOn, arrivedOn;
  };
  // Start runs on frame 1; a wait begun there ends on a later frame.
  for (Case c : {Case{1.0f, 4, 34, 61}, Case{2.0f, 4, 19, 31}}) {
    SCOPED_TRACE(c.timeScale);
    engine::Assets assets(root.path());
    engine::Scene scene;
    scene.time().timeScale = c.timeScale;
    assets.LoadScene(scene, "scene");
    auto* pacer = scene.FindObjectOfType<Pacer>();
    auto* slider = scene.FindObjectOfType<Slider>();
    ASSERT_NE(pacer, nullptr);
    ASSERT_NE(slider, nullptr);
    EXPECT_TRUE(scene.RunUntil([&] { return pacer->delayDoneOn != 0 && slider->arrivedOn != 0; }, 200));
    EXPECT_EQ(pacer->framesDoneOn, c.framesDoneOn);
    EXPECT_EQ(pacer->delayDoneOn, c.delayDoneOn);
    EXPECT_EQ(slider->arrivedOn, c.arrivedOn);
    EXPECT_EQ(slider->transform().position(), engine::Vec3(0.0f));
  }
}

}  // namespace
}  // namespace scene_run_test
