#pragma once
// How long a dynamic body has been quiet, for QuietSleep (engine/physics/quiet_sleep.h); kept by
// the body's owner.

#include <cstdint>

namespace engine::physics_detail {

struct QuietClock {
  float time = 0.0f;     // seconds the body has been quiet
  uint32_t mark = 0;     // the sleeper's pass that last reached it
  bool failed = false;   // that pass found its island still moving
};

}  // namespace engine::physics_detail
