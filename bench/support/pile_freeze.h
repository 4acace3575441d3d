#pragma once
// A trial for the plain Box2D side of the frame benchmark (--freeze-plain): what freezing the
// quiet inside of a big pile would buy. Box2D sleeps whole islands only, so while pieces still
// land on a pile every piece in it stays awake and each of its contacts is solved every step.
// This turns a piece static once it and every piece it touches have been quiet for a while (by
// the quiet-pile sleeper's clocks); its contacts with other frozen pieces then go, and the
// pieces above rest on it as on the course. A frozen piece thaws (dynamic again, its mass as
// before, its clock back to 0) when a piece it touches moves faster than `thawSpeed`, or when one
// stops touching it (what held it fell away: a piece falling from under a frozen one parts from
// it at once, before it is fast), so that a pile whose support goes falls again from there.
//
// Not the game's: a frozen piece meets no trigger and no kinematic body, and a static shape that
// goes thaws nothing frozen on it by itself (Box2D pairs no two static bodies): the plain side
// thaws what lies on the rope's shapes as they go (ThawOn).

#include <box2d/box2d.h>

#include <cstdint>
#include <vector>

#include "engine/physics/quiet_clock.h"

namespace bench {

struct FreezeLimits {
  float quietTime = 0.5f;  // seconds a piece and all it touches have been quiet
  float thawSpeed = 1.0f;  // units/s of a touching piece that thaws a frozen one
  float restingMargin = 0.05f;  // around a shape's box: the pieces resting on it lie within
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
    parted_.reserve(pieces);
  }
  // After each step, once the sleeper is done.
  void AfterStep(b2World& world, ClockOf clockOf);
  // From the world's contact listener: a frozen piece that stops touching a body has lost what
  // held it or what it held, and thaws after the step. Contacts that end as the freezer itself
  // turns bodies static or dynamic are its own doing and do not count.
  void ContactEnded(b2Contact& contact, ClockOf clockOf);
  // Every frozen piece dynamic again.
  void ThawAll(ClockOf clockOf);
  // The frozen pieces resting on `shape` (a static shape about to go, which Box2D does not pair
  // with them) thaw after the next step.
  void ThawOn(const b2World& world, const b2Fixture& shape, ClockOf clockOf);
  // Forgets the frozen pieces without touching them (their bodies are gone).
  void Forget() {
    frozen_.clear();
    parted_.clear();
  }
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
  std::vector<const b2Body*> parted_;  // frozen pieces to thaw after the step, sorted before use
  bool changing_ = false;  // inside the freezer's own SetType calls
  uint64_t frozenSoFar_ = 0, thawedSoFar_ = 0;
};

}  // namespace bench
