#pragma once
// Takes the quiet inside of a big pile out of the step. Box2D sleeps whole islands only, and
// QuietSleep puts to sleep a pile whose pieces are all quiet; but while pieces still land on a
// pile every piece in it stays awake, and each of its contacts is solved every step (at 10,000
// pieces poured, 47,000 contacts). This turns a piece static ("frozen") once it and every piece
// it touches have been quiet for a while, by the sleeper's clocks (FreezeLimits); its contacts
// with other frozen pieces go, and the pieces above rest on it as on the course.
//
// A frozen piece thaws (dynamic again, its mass given back by its owner's rule, its quiet clock
// back to 0):
// - after a step in which a piece touching it moved faster than FreezeLimits::thawSpeed;
// - after a step in which a piece below it stopped touching it (what held it fell away: a piece
//   falling from under a frozen one parts from it before it is fast);
// - after a step, when its owner marks the pieces in a box (ThawAround): Box2D pairs no static
//   body with another static or a kinematic one, so a kinematic body, a moved or new static shape
//   or one that goes would otherwise pass through or leave frozen pieces where they are;
// - at once when its owner asks (Thaw), before anything changes the body.
// The last two also thaw, at once, every frozen piece resting on the one that thaws, and those
// resting on them, up through the pile, so that a pile whose floor goes falls as one. So does a
// piece thawed by a parting once it moves faster than fallSpeed: it falls, or it is pushed away.
// Box2D would find its contacts only at the end of the step after its thaw, by when it may be clear
// of the frozen pieces on it without their ever having touched, and they would hang. Measured on a
// pour of 10,000 pieces: thawing what rests on a piece at once as it parts from one below left
// 3,939 frozen at the end where this leaves 9,555 (contacts part and touch again all the time in a
// pile being poured on), and thawing a piece that a fast one merely comes near (their boxes
// overlap) left 136.
// A piece never freezes while it touches a trigger, a joint's body or a kinematic body.
//
// Plain Box2D code, beside QuietSleep: the engine's world uses it and so does the plain Box2D
// side of the benchmarks. Each body's QuietClock holds its place in the frozen list, so that a
// body leaving play is taken off at once (Forget).

#include <box2d/box2d.h>

#include <cstdint>
#include <vector>

#include "engine/physics/quiet_clock.h"

namespace engine::physics_detail {

class PileFreeze {
 public:
  // The clock of a dynamic body that may freeze, or null for one the freezer leaves alone (a
  // static body with a clock is one frozen, or about to be).
  using ClockOf = QuietClock* (*)(b2Body& body);

  // Gives a thawed body its mass back, as its owner gave it when the body was made; without one
  // it has the mass of its shapes' densities, as Box2D makes it.
  using MassOf = void (*)(b2Body& body);

  const FreezeLimits& limits() const { return limits_; }
  void SetLimits(const FreezeLimits& limits) { limits_ = limits; }
  void SetMassOf(MassOf massOf) { massOf_ = massOf; }
  // Room for `pieces` frozen at once, taken ahead.
  void Reserve(size_t pieces) {
    frozen_.reserve(pieces);
    pending_.reserve(pieces);
    watched_.reserve(pieces);
  }

  // After each step, once the sleeper is done: thaws what the step moved or parted, and every
  // FreezeLimits::every steps in a world of at least minBodies `bodiesInPlay` freezes what is
  // quiet. True when it changed a body.
  bool AfterStep(b2World& world, ClockOf clockOf, int bodiesInPlay);
  // From the world's contact listener: a frozen piece that stops touching a body thaws after the
  // step. Contacts that end as the freezer itself turns bodies static or dynamic do not count.
  void ContactEnded(b2Contact& contact, ClockOf clockOf);
  // The frozen pieces with a shape in the box, widened by FreezeLimits::restingMargin, thaw after
  // the next step.
  void ThawAround(const b2World& world, const b2AABB& box, ClockOf clockOf);
  // The same for each shape of `body` where the last step took it, its boxes widened by `reach`
  // more (how far a kinematic body moves in the next steps), for a body moved, or about to go.
  void ThawAround(const b2World& world, const b2Body& body, ClockOf clockOf, float reach = 0.0f);
  // Frozen now, whatever its clocks say (a copy of a body frozen in another world).
  void FreezeNow(b2Body& body, ClockOf clockOf);
  // Dynamic again now, with what rests on it, unless it is not frozen.
  void Thaw(const b2World& world, b2Body& body, ClockOf clockOf);
  void ThawAll(ClockOf clockOf);
  // Off the lists without being touched: its body goes. What rested on it is the owner's to thaw.
  void Forget(b2Body& body, ClockOf clockOf);
  // Forgets every frozen and watched piece, their bodies and clocks untouched (they are going).
  void ForgetAll();

  size_t frozenCount() const { return frozen_.size(); }
  uint64_t frozenSoFar() const { return frozenSoFar_; }
  uint64_t thawedSoFar() const { return thawedSoFar_; }

 private:
  bool Freezable(b2Body& body, ClockOf clockOf) const;
  // The clock of a frozen body, or null for any other.
  static QuietClock* FrozenClock(b2Body& body, ClockOf clockOf);
  // A piece touching it moves fast.
  bool Struck(const b2Body& body) const;
  // The watched pieces that fall (or are pushed) thaw what rests on them; those quiet again, or
  // frozen again, are no longer watched.
  void LookAtWatched(ClockOf clockOf);
  void Unwatch(size_t i, ClockOf clockOf);
  bool Quiet(const QuietClock& clock) const { return clock.time >= limits_.quietTime || clock.bigPileTime >= limits_.quietTime; }
  void Freeze(b2Body& body, QuietClock& clock);
  // Takes entry i off the list (the last one takes its place), thawing it or not.
  void Remove(size_t i, bool thaw, ClockOf clockOf);
  // Thaws the frozen pieces resting on those in pending_, and on them, until none is left.
  void ThawResting(const b2World& world, ClockOf clockOf);

  FreezeLimits limits_;
  int steps_ = 0;
  MassOf massOf_ = nullptr;
  std::vector<b2Body*> frozen_;
  // Pieces to freeze in a look, or thawed pieces whose frozen pieces above are still to thaw (each
  // use leaves it empty).
  std::vector<b2Body*> pending_;
  std::vector<b2Body*> watched_;  // thawed by a parting, not yet quiet again nor falling
  bool changing_ = false;  // inside the freezer's own SetType calls
  uint64_t frozenSoFar_ = 0, thawedSoFar_ = 0;
};

}  // namespace engine::physics_detail
