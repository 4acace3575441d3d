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

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/physics/quiet_clock.h"

namespace engine::physics_detail {

class QuietSleep {
 public:
  const QuietLimits& limits() const { return limits_; }
  void SetLimits(const QuietLimits& limits);

  // The clock of a dynamic body, or null for a body the sleeper leaves alone.
  using ClockOf = QuietClock* (*)(b2Body& body);

  // After each step of `dt` seconds; true when it put an island to sleep.
  bool AfterStep(b2World& world, float dt, ClockOf clockOf);

  // AfterStep in two parts, for an owner that walks its bodies after the step anyway: Advance
  // for every awake dynamic body while it is at hand (true once the body is quiet long enough),
  // then, if any was, SleepQuietIslands. The same as AfterStep, one walk over the bodies fewer.
  bool Advance(QuietClock& clock, const b2Body& body, float dt) const {
    const float v2 = body.GetLinearVelocity().LengthSquared();
    const float w2 = body.GetAngularVelocity() * body.GetAngularVelocity();
    clock.time = v2 < speed2_ && w2 < turn2_ ? clock.time + dt : 0.0f;
    clock.bigPileTime = v2 < bigSpeed2_ && w2 < bigTurn2_ ? clock.bigPileTime + dt : 0.0f;
    return ReadyTime(clock) >= limits_.time;
  }
  bool SleepQuietIslands(b2World& world, ClockOf clockOf);
  // Room for islands of up to `bodies` bodies, taken ahead.
  void Reserve(size_t bodies) { island_.reserve(bodies); }

 private:
  // Gathers the island of `seed`; false as soon as a body in it is not quiet, or when it is
  // quiet only by the big-pile limits and smaller than a big pile.
  bool GatherIsland(b2Body& seed, ClockOf clockOf);
  bool Gather(b2Body& seed, ClockOf clockOf);
  bool Reach(b2Body& other, ClockOf clockOf);
  // The longer of the body's quiet times that could put its island to sleep.
  float ReadyTime(const QuietClock& clock) const { return limits_.bigPile > 0 ? std::max(clock.time, clock.bigPileTime) : clock.time; }

  QuietLimits limits_;
  // The limits squared, as the velocities are compared.
  float speed2_ = limits_.speed * limits_.speed, turn2_ = limits_.turn * limits_.turn;
  float bigSpeed2_ = limits_.bigPileSpeed * limits_.bigPileSpeed, bigTurn2_ = limits_.bigPileTurn * limits_.bigPileTurn;
  bool strict_ = true;  // every body gathered so far is quiet by the strict limits
  uint32_t pass_ = 0;
  // The bodies reached from the seed, each once, in the order they were reached: Gather walks
  // their contacts and joints in that order, so the list is its own queue.
  std::vector<b2Body*> island_;
};

}  // namespace engine::physics_detail
