#pragma once
// Puts quiet piles to sleep. Box2D sleeps an island only once every body in it has moved slower
// than 0.01 units/s for half a second; in a big held pile some contact starts or stops every
// step and keeps the whole island awake (a pile of 1,000 pieces first slept after 74 s), and an
// awake pile of 10,000 costs six times a sleeping one. After each step this puts to sleep every
// island whose dynamic bodies have all moved slower than kQuietSpeed (and turned slower than
// kQuietTurn) for kQuietTime, unless it touches a kinematic body in motion.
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
  static constexpr float kQuietSpeed = 0.05f;  // units per second
  static constexpr float kQuietTurn = 0.2f;    // radians per second: 0.05 units/s at a piece's rim
  static constexpr float kQuietTime = 0.5f;    // seconds

  // The clock of a dynamic body, or null for a body the sleeper leaves alone.
  using ClockOf = QuietClock* (*)(b2Body& body);

  // After each step of `dt` seconds.
  void AfterStep(b2World& world, float dt, ClockOf clockOf);
  // Room for islands of up to `bodies` bodies, taken ahead.
  void Reserve(size_t bodies) {
    stack_.reserve(bodies);
    island_.reserve(bodies);
  }

 private:
  // Gathers the island of `seed`; false as soon as a body in it is not quiet.
  bool GatherIsland(b2Body& seed, ClockOf clockOf);
  bool Reach(b2Body& other, ClockOf clockOf);

  uint32_t pass_ = 0;
  std::vector<b2Body*> stack_;
  std::vector<b2Body*> island_;
};

}  // namespace engine::physics_detail
