/*
 * Turns quiet pieces of a pile static and back again. AfterStep thaws after each step, then every
 * few steps looks for pieces to freeze. ContactEnded and ThawOn only note bodies in parted_ for
 * the next AfterStep, as Box2D refuses type changes during a step; changing_ keeps contacts ended
 * by the freezer's own type changes off that list. The bodies in frozen_ must stay alive until
 * thawed or forgotten.
 */
#include "bench/support/pile_freeze.h"

#include <algorithm>

namespace bench {

void PileFreeze::AfterStep(b2World& world, ClockOf clockOf) {
  const float thaw2 = limits_.thawSpeed * limits_.thawSpeed;
  // Sorted for the binary search below, where a body noted twice does no harm.
  std::sort(parted_.begin(), parted_.end());
  changing_ = true;
  // A static body's contacts are all with dynamic bodies: Box2D pairs no two bodies that cannot move.
  for (size_t i = frozen_.size(); i-- > 0;) {
    bool thaw = std::binary_search(parted_.begin(), parted_.end(), frozen_[i].body);
    for (b2ContactEdge* e = frozen_[i].body->GetContactList(); e != nullptr && !thaw; e = e->next) {
      const b2Body& other = *e->other;
      thaw = e->contact->IsTouching() && other.IsAwake() && other.GetLinearVelocity().LengthSquared() > thaw2;
    }
    if (!thaw) continue;
    Thaw(frozen_[i], clockOf);
    // The last entry fills the gap; as the loop runs downwards, it has been looked at already.
    frozen_[i] = frozen_.back();
    frozen_.pop_back();
  }
  parted_.clear();
  changing_ = false;
  if (++steps_ < limits_.every) return;
  steps_ = 0;
  // All candidates are chosen before one is frozen: SetType destroys a body's contacts, so a
  // neighbour with 3 touching would drop to 2 and miss minTouching.
  candidates_.clear();
  for (b2Body* body = world.GetBodyList(); body != nullptr; body = body->GetNext()) {
    if (body->GetType() == b2_dynamicBody && body->IsAwake() && Freezable(*body, clockOf)) candidates_.push_back(body);
  }
  changing_ = true;
  for (b2Body* body : candidates_) {
    Frozen f{body, {}};
    // Read before SetType, which zeroes a static body's mass.
    body->GetMassData(&f.mass);
    body->SetType(b2_staticBody);
    frozen_.push_back(f);
  }
  changing_ = false;
  frozenSoFar_ += candidates_.size();
}

bool PileFreeze::Freezable(b2Body& body, ClockOf clockOf) const {
  const Clock* clock = clockOf(body);
  if (clock == nullptr || !Quiet(*clock) || body.GetJointList() != nullptr) return false;
  int touching = 0;
  for (b2ContactEdge* e = body.GetContactList(); e != nullptr; e = e->next) {
    b2Contact& c = *e->contact;
    if (!c.IsTouching()) continue;
    if (c.GetFixtureA()->IsSensor() || c.GetFixtureB()->IsSensor()) return false;  // inside a trigger
    b2Body& other = *e->other;
    switch (other.GetType()) {
      case b2_staticBody:
        break;
      case b2_kinematicBody:
        return false;
      case b2_dynamicBody: {
        const Clock* theirs = clockOf(other);
        // A sleeping neighbour passes whatever its clock says.
        if (theirs == nullptr || other.GetJointList() != nullptr || (other.IsAwake() && !Quiet(*theirs))) return false;
        break;
      }
    }
    ++touching;
  }
  return touching >= limits_.minTouching;
}

void PileFreeze::Thaw(Frozen& f, ClockOf clockOf) {
  if (Clock* clock = clockOf(*f.body)) *clock = {};
  f.body->SetType(b2_dynamicBody);  // awake, its contacts found again in the next step
  // Must follow SetType, which resets the mass from the fixtures; SetMassData ignores bodies that
  // are not dynamic.
  f.body->SetMassData(&f.mass);
  ++thawedSoFar_;
}

void PileFreeze::ThawAll(ClockOf clockOf) {
  changing_ = true;
  for (Frozen& f : frozen_) Thaw(f, clockOf);
  changing_ = false;
  frozen_.clear();
  parted_.clear();
}

void PileFreeze::ThawOn(const b2World& world, const b2Fixture& shape, ClockOf clockOf) {
  struct Found final : b2QueryCallback {
    PileFreeze* freeze;
    ClockOf clockOf;
    bool ReportFixture(b2Fixture* fixture) override {
      b2Body* body = fixture->GetBody();
      if (body->GetType() == b2_staticBody && clockOf(*body) != nullptr) freeze->parted_.push_back(body);
      return true;
    }
  } found;
  found.freeze = this;
  found.clockOf = clockOf;
  const b2Vec2 margin(limits_.restingMargin, limits_.restingMargin);
  // A chain shape has one box per child.
  for (int child = 0; child < shape.GetShape()->GetChildCount(); ++child) {
    const b2AABB& box = shape.GetAABB(child);
    world.QueryAABB(&found, {box.lowerBound - margin, box.upperBound + margin});
  }
}

void PileFreeze::ContactEnded(b2Contact& contact, ClockOf clockOf) {
  if (changing_ || frozen_.empty()) return;
  for (b2Body* body : {contact.GetFixtureA()->GetBody(), contact.GetFixtureB()->GetBody()}) {
    // A static body with a clock is one of ours frozen; the course's bodies have none.
    if (body->GetType() == b2_staticBody && clockOf(*body) != nullptr) parted_.push_back(body);
  }
}

}  // namespace bench
