#pragma once
// Puts quiet piles to sleep. Box2D sleeps an island only once every body in it has moved slower
// than 0.01 units/s for half a second; in a big held pile some contact starts or stops every
// step and keeps the whole island awake (a pile of 1,000 pieces first slept after 74 s), and an
// awake pile of 10,000 costs six times a sleeping one. After each step this puts to sleep every
// island whose dynamic bodies have all stayed within its QuietLimits (slower than `speed`,
// turning slower than `turn`, or the looser big-pile limits in an island of thousands) for
// `time` seconds, unless it touches a kinematic body in motion.
//
// Plain Box2D code: the engine's world uses it, and so does the plain Box2D side of the
// benchmarks, so that both simulate the same thing. Waking needs nothing of ours: Box2D wakes
// both bodies of a touching contact that it destroys (a fixture or body removed), and the island
// solver wakes what touches an awake body.

#include <box2d/box2d.h>

#include <cstdint>
#include <vector>

#include "engine/physics/quiet_clock.h"

namespace engine::physics_detail {

class QuietSleep {
 public:
  const QuietLimits& limits() const { return limits_; }
  void SetLimits(const QuietLimits& limits) { limits_ = limits; }

  // The clock of a dynamic body, or null for a body the sleeper leaves alone.
  using ClockOf = QuietClock* (*)(b2Body& body);

  // After each step of `dt` seconds; true when it put an island to sleep.
  bool AfterStep(b2World& world, float dt, ClockOf clockOf);
  // Room for islands of up to `bodies` bodies, taken ahead.
  void Reserve(size_t bodies) { island_.reserve(bodies); }

 private:
  // Gathers the island of `seed`; false as soon as a body in it is not quiet, or when it is
  // quiet only by the big-pile limits and smaller than a big pile.
  bool GatherIsland(b2Body& seed, ClockOf clockOf);
  bool Gather(b2Body& seed, ClockOf clockOf);
  bool Reach(b2Body& other, ClockOf clockOf);
  float ReadyTime(const QuietClock& clock) const;

  QuietLimits limits_;
  bool strict_ = true;  // every body gathered so far is quiet by the strict limits
  uint32_t pass_ = 0;
  // The bodies reached from the seed, each once, in the order they were reached: Gather walks
  // their contacts and joints in that order, so the list is its own queue.
  std::vector<b2Body*> island_;
};

}  // namespace engine::physics_detail
