#pragma once
// What counts as quiet, and how long a dynamic body has been so, for QuietSleep
// (engine/physics/quiet_sleep.h); the clock is kept by the body's owner.

#include <cstdint>

namespace engine {

// A pile is put to sleep once every body in it has moved slower than `speed` (units per second)
// and turned slower than `turn` (radians per second) for `time` seconds. A pile of at least
// `bigPile` bodies sleeps under the looser `bigPileSpeed` and `bigPileTurn`: in a pile a few
// dozen pieces deep the solver never quite carries the load, and somewhere in it pieces slip
// at 0.05 to 0.2 units/s for ever (measured: 10,000 pieces held in a hopper 60 deep never slept
// under the strict limits, and slept after 5 to 10 s under these). Small piles and single
// pieces, which may really be rolling that slowly, keep the strict limits.
struct QuietLimits {
  float speed = 0.05f;
  float turn = 0.2f;  // 0.05 units/s at a piece's rim
  float time = 0.5f;
  int bigPile = 2000;
  float bigPileSpeed = 0.2f;
  float bigPileTurn = 0.8f;
};

}  // namespace engine

namespace engine::physics_detail {

// 12 bytes: every piece's body carries one.
struct QuietClock {
  static constexpr uint32_t kMarkBits = 31;
  float time = 0.0f;     // seconds the body has been quiet
  float bigPileTime = 0.0f;  // seconds it has been quiet by the big-pile limits
  uint32_t mark : kMarkBits = 0;  // the sleeper's pass that last reached it (counted in kMarkBits)
  uint32_t failed : 1 = 0;        // that pass found its island still moving
};

}  // namespace engine::physics_detail
