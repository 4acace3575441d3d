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

// When the inside of a big pile is frozen (see pile_freeze.h): a piece turns static once it and
// every piece it touches have been quiet by the limits above for `quietTime`, with at least
// `minTouching` contacts, and only in a world of at least `minBodies` bodies in play, so that the
// few hundred pieces of a stage move as plain Box2D moves them. It thaws when a piece it touches
// moves faster than `thawSpeed` (units per second), or one below it parts from it. Measured on a pour of 10,000 pieces: 0.25 and
// 0.5 units/s thaw pieces jiggling on a pile being poured on; after 1 s of quiet, looked for every
// 15 steps, too little of it freezes; the game's median frame while pouring, in four runs side by
// side, took 44.9 ms freezing after 0.5 s of quiet, 28.8 after 0.35, 30.6 after 0.25 and 24.3
// after 0.15 (57.1 in a run without freezing): the pile's top freezes before the next pieces land.
struct FreezeLimits {
  float quietTime = 0.25f;
  float thawSpeed = 1.0f;
  // A piece thawed as one below it parted falls (or is pushed) once it moves this fast: 2 steps
  // of falling, and above the quiet limits.
  float fallSpeed = 0.3f;
  float restingMargin = 0.05f;  // around a shape's box: the pieces resting on it lie within
  int minTouching = 3;
  int every = 5;  // steps between two looks for pieces to freeze
  int minBodies = 2000;
};

}  // namespace engine

namespace engine::physics_detail {

// 16 bytes: every piece's body carries one.
struct QuietClock {
  static constexpr uint32_t kMarkBits = 28;
  float time = 0.0f;     // seconds the body has been quiet
  float bigPileTime = 0.0f;  // seconds it has been quiet by the big-pile limits
  uint32_t mark : kMarkBits = 0;  // the sleeper's pass that last reached it (counted in kMarkBits)
  uint32_t failed : 1 = 0;        // that pass found its island still moving
  uint32_t thawing : 1 = 0;       // frozen, and to thaw after the step (PileFreeze)
  uint32_t unheld : 1 = 0;        // and the frozen pieces resting on it with it
  uint32_t watched : 1 = 0;       // thawed as a piece below it parted: PileFreeze sees whether it falls
  int32_t frozenAt = -1;          // its place in PileFreeze's list while frozen, else -1

  bool frozen() const { return frozenAt >= 0; }
};

}  // namespace engine::physics_detail
