#include "engine/physics/quiet_sleep.h"

#include <algorithm>

namespace engine::physics_detail {

namespace {

// The contacts Box2D's islands are made of.
bool Binds(b2Contact& contact) {
  return contact.IsEnabled() && contact.IsTouching() && !contact.GetFixtureA()->IsSensor() && !contact.GetFixtureB()->IsSensor();
}

}  // namespace

void QuietSleep::SetLimits(const QuietLimits& limits) {
  limits_ = limits;
  speed2_ = limits.speed * limits.speed;
  turn2_ = limits.turn * limits.turn;
  bigSpeed2_ = limits.bigPileSpeed * limits.bigPileSpeed;
  bigTurn2_ = limits.bigPileTurn * limits.bigPileTurn;
}

bool QuietSleep::AfterStep(b2World& world, float dt, ClockOf clockOf) {
  bool anyReady = false;
  for (b2Body* body = world.GetBodyList(); body != nullptr; body = body->GetNext()) {
    if (body->GetType() != b2_dynamicBody || !body->IsAwake()) continue;
    QuietClock* clock = clockOf(*body);
    if (clock != nullptr && Advance(*clock, *body, dt)) anyReady = true;
  }
  return anyReady && SleepQuietIslands(world, clockOf);
}

bool QuietSleep::SleepQuietIslands(b2World& world, ClockOf clockOf) {
  bool slept = false;
  // Counted as the clocks' marks count, and never 0, a new clock's mark.
  pass_ = (pass_ + 1) & ((uint32_t{1} << QuietClock::kMarkBits) - 1);
  if (pass_ == 0) pass_ = 1;
  for (b2Body* body = world.GetBodyList(); body != nullptr; body = body->GetNext()) {
    if (body->GetType() != b2_dynamicBody || !body->IsAwake()) continue;
    QuietClock* clock = clockOf(*body);
    if (clock == nullptr || ReadyTime(*clock) < limits_.time || clock->mark == pass_) continue;
    clock->mark = pass_;
    clock->failed = false;
    if (!GatherIsland(*body, clockOf)) {
      // Everything reached belongs to a moving island: later seeds that meet it stop there.
      for (b2Body* b : island_) clockOf(*b)->failed = true;
      continue;
    }
    for (b2Body* b : island_) {
      b->SetAwake(false);
      clockOf(*b)->time = 0.0f;
      clockOf(*b)->bigPileTime = 0.0f;
    }
    slept = true;
  }
  return slept;
}

// The island of `seed`, when all of it is quiet: by the strict limits, or by the big-pile limits
// when it has at least bigPile bodies.
bool QuietSleep::GatherIsland(b2Body& seed, ClockOf clockOf) {
  strict_ = clockOf(seed)->time >= limits_.time;
  if (!Gather(seed, clockOf)) return false;
  return strict_ || (limits_.bigPile > 0 && island_.size() >= static_cast<size_t>(limits_.bigPile));
}

bool QuietSleep::Gather(b2Body& seed, ClockOf clockOf) {
  island_.clear();
  island_.push_back(&seed);
  for (size_t next = 0; next < island_.size(); ++next) {
    b2Body* body = island_[next];
    for (b2ContactEdge* e = body->GetContactList(); e != nullptr; e = e->next) {
      if (Binds(*e->contact) && !Reach(*e->other, clockOf)) return false;
    }
    for (b2JointEdge* e = body->GetJointList(); e != nullptr; e = e->next) {
      if (!Reach(*e->other, clockOf)) return false;
    }
  }
  return true;
}

// False when `other` keeps the island awake.
bool QuietSleep::Reach(b2Body& other, ClockOf clockOf) {
  switch (other.GetType()) {
    case b2_staticBody:
      return true;
    case b2_kinematicBody:  // one that moves, however slowly, carries the island along
      return !other.IsAwake() || (other.GetLinearVelocity() == b2Vec2_zero && other.GetAngularVelocity() == 0.0f);
    case b2_dynamicBody:
      break;
  }
  if (!other.IsAwake()) return true;  // asleep already: it stays so
  QuietClock* clock = clockOf(other);
  if (clock == nullptr) return false;  // not ours to put to sleep
  if (clock->mark == pass_) return !clock->failed;  // in this island already, or in a moving one
  clock->mark = pass_;
  clock->failed = false;
  if (ReadyTime(*clock) < limits_.time) {
    clock->failed = true;
    return false;
  }
  strict_ = strict_ && clock->time >= limits_.time;
  island_.push_back(&other);
  return true;
}

}  // namespace engine::physics_detail
