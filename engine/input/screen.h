#pragma once
// The size of the screen (the window's drawable area) in pixels. Pointer positions and UI
// quads are in these pixels. The platform sets it when the window opens and whenever it is
// resized; headless scenes keep the default portrait size of the desktop window.

#include "engine/core/math.h"
#include "engine/core/scene.h"

namespace engine {

class Screen : public SceneSystem {
 public:
  static constexpr int kDefaultWidth = 540;
  static constexpr int kDefaultHeight = 960;

  explicit Screen(Scene&) {}

  int width() const { return width_; }
  int height() const { return height_; }
  Vec2 size() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
  // A size without area (a minimised window reports 0 x 0) keeps the previous one, so layout
  // never divides by zero.
  void SetSize(int width, int height);

 private:
  int width_ = kDefaultWidth;
  int height_ = kDefaultHeight;
};

}  // namespace engine
