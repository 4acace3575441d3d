#pragma once
// A trial for the plain Box2D side of the frame benchmark (--freeze-plain): what freezing the
// quiet inside of a big pile would buy. Box2D sleeps whole islands only, so while pieces still
// land on a pile every piece in it stays awake and each of its contacts is solved every step.
// This turns a piece static once it and every piece it touches have been quiet for a while (by
// the quiet-pile sleeper's clocks); its contacts with other frozen pieces then go, and the
// pieces above rest on it as on the course. A frozen piece thaws (dynamic again, its mass as
// before, its clock back to 0) when a piece it touches moves faster than `thawSpeed`, so that a
// pile whose support moves away falls again from there, a layer a step.
//
// Not the game's: a frozen piece meets no trigger and no kinematic body, and a shape that goes
// wakes nothing frozen beside it, so the plain side thaws every piece at the rope's cut.

#include <box2d/box2d.h>

#include <cstdint>
#include <vector>

#include "engine/physics/quiet_clock.h"

namespace bench {

struct FreezeLimits {
  float quietTime = 0.5f;  // seconds a piece and all it touches have been quiet
  float thawSpeed = 1.0f;  // units/s of a touching piece that thaws a frozen one
  int minTouching = 3;     // touching contacts a piece needs to count as inside a pile
  int every = 5;           // steps between two looks for pieces to freeze
};

class PileFreeze {
 public:
  using Clock = engine::physics_detail::QuietClock;
  using ClockOf = Clock* (*)(b2Body& body);

  // Room for `pieces` frozen at once, taken ahead.
  void Reserve(size_t pieces) {
    frozen_.reserve(pieces);
    candidates_.reserve(pieces);
  }
  // After each step, once the sleeper is done.
  void AfterStep(b2World& world, ClockOf clockOf);
  // Every frozen piece dynamic again.
  void ThawAll(ClockOf clockOf);
  // Forgets the frozen pieces without touching them (their bodies are gone).
  void Forget() { frozen_.clear(); }
  size_t frozenCount() const { return frozen_.size(); }
  uint64_t frozenSoFar() const { return frozenSoFar_; }
  uint64_t thawedSoFar() const { return thawedSoFar_; }

 private:
  struct Frozen {
    b2Body* body;
    b2MassData mass;
  };
  bool Freezable(b2Body& body, ClockOf clockOf) const;
  bool Quiet(const Clock& clock) const { return clock.time >= limits_.quietTime || clock.bigPileTime >= limits_.quietTime; }
  void Thaw(Frozen& f, ClockOf clockOf);

  FreezeLimits limits_;
  int steps_ = 0;
  std::vector<Frozen> frozen_;
  std::vector<b2Body*> candidates_;
  uint64_t frozenSoFar_ = 0, thawedSoFar_ = 0;
};

}  // namespace bench
