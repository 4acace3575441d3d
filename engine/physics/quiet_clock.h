#pragma once
// What counts as quiet, and how long a dynamic body has been so, for QuietSleep
// (engine/physics/quiet_sleep.h); the clock is kept by the body's owner.

#include <cstdint>

namespace engine {

// A pile is put to sleep once every body in it has moved slower than `speed` (units per second)
// and turned slower than `turn` (radians per second) for `time` seconds.
struct QuietLimits {
  float speed = 0.05f;
  float turn = 0.2f;  // 0.05 units/s at a piece's rim
  float time = 0.5f;
};

}  // namespace engine

namespace engine::physics_detail {

struct QuietClock {
  float time = 0.0f;     // seconds the body has been quiet
  uint32_t mark = 0;     // the sleeper's pass that last reached it
  bool failed = false;   // that pass found its island still moving
};

}  // namespace engine::physics_detail
