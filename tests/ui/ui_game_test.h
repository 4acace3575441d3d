#pragma once
// The game's fixture scene at the start screen, with helpers for the screens' labels, buttons and
// routines.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/game_object.h"
#include "engine/task/task.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "tests/game/game_test_scene.h"

namespace ui_test {

class UIGameTest : public game_test::GameTest {
 protected:
  void SetUp() override {
    Load();
    ASSERT_TRUE(RunUntilStatus(GameStatusEnum::StartUI));
  }

  engine::GameObject& Object(const std::string& path) const {
    engine::GameObject* object = scene->Find(path);
    if (object == nullptr) throw std::runtime_error("no object " + path);
    return *object;
  }
  std::string Label(const std::string& path) const { return Object(path).GetComponent<engine::Text>()->text; }
  bool Shown(const std::string& path) const { return Object(path).activeSelf(); }
  engine::Button& ButtonAt(const std::string& path) const { return *Object(path).GetComponent<engine::Button>(); }

  void Frame() { scene->RunFrame(1.0f / 60.0f); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // Frames until `task` is done; the number run, or -1 when it is not done within `maxFrames`.
  template <class T>
  int FramesUntilDone(const engine::Task<T>& task, int maxFrames = 2000) {
    for (int i = 0; i < maxFrames; ++i) {
      if (task.IsDone()) return i;
      Frame();
    }
    return task.IsDone() ? maxFrames : -1;
  }
  // Scaled game time since the scene started.
  double GameTime() const { return scene->time().time; }
};

}  // namespace ui_test
