#pragma once
// One finger on the screen, as the game reads it each frame.

#include <cstdint>

#include "engine/core/math.h"

namespace engine {

// The numbers are the game's own (a saved or logged phase reads the same on every platform).
enum class TouchPhase {
  Began = 0,       // the finger went down this frame
  Moved = 1,       // it moved this frame
  Stationary = 2,  // it is down and did not move this frame
  Ended = 3,       // it was lifted this frame
  Canceled = 4,    // the system took it away this frame (focus lost, app paused)
};

struct Touch {
  int64_t fingerId = 0;
  TouchPhase phase = TouchPhase::Began;
  Vec2 position{0.0f};       // screen pixels, origin at the top-left corner, y growing downwards
  Vec2 deltaPosition{0.0f};  // movement since the previous frame
};

}  // namespace engine
