/*
 * Turns quiet pieces of a pile static and makes them dynamic again when something disturbs them.
 * Between freezing passes, contact callbacks and box queries only mark a piece's QuietClock;
 * AfterStep then acts on the marks, follows falling pieces up through what rests on them, and now
 * and then looks for new pieces to freeze. The clock's frozenAt must match the piece's index in
 * frozen_, and changing_ must be set around type changes, since Box2D ends contacts inside SetType
 * and reports them to the listener.
 */
#include "engine/physics/pile_freeze.h"

#include <algorithm>
#include <utility>

namespace engine::physics_detail {

bool PileFreeze::AfterStep(b2World& world, ClockOf clockOf, int bodiesInPlay) {
  bool changed = false;
  if (!frozen_.empty() || !watched_.empty()) {
    changing_ = true;
    // Backwards, so that the entry moved into a freed place has been looked at already.
    for (size_t i = frozen_.size(); i-- > 0;) {
      b2Body& body = *frozen_[i];
      // Copied, not referenced: Remove resets the clock, and the marks are still needed below to
      // choose what happens next.
      const QuietClock clock = *clockOf(body);
      if (!clock.thawing && !Struck(body)) continue;
      Remove(i, true, clockOf);
      // An unheld piece seeds ThawResting at once, while one that merely parted from a piece below
      // is watched until it moves. A piece that was only struck joins neither list.
      if (clock.unheld) {
        pending_.push_back(&body);
      } else if (clock.thawing) {
        clockOf(body)->watched = 1;
        watched_.push_back(&body);
      }
      changed = true;
    }
    LookAtWatched(clockOf);
    ThawResting(world, clockOf);
    changing_ = false;
  }
  // With every = 3, two calls return here and the third looks. The count restarts even when the
  // world turns out too small, so the next look is again a full interval away.
  if (++steps_ < limits_.every) return changed;
  steps_ = 0;
  if (bodiesInPlay < limits_.minBodies) return changed;
  // Candidates are gathered before any is frozen, because freezing one destroys its contacts and
  // its neighbours would then count fewer touching pieces.
  for (b2Body* body = world.GetBodyList(); body != nullptr; body = body->GetNext()) {
    if (body->GetType() == b2_dynamicBody && body->IsAwake() && Freezable(*body, clockOf)) pending_.push_back(body);
  }
  changing_ = true;
  for (b2Body* body : pending_) Freeze(*body, *clockOf(*body));
  changing_ = false;
  frozenSoFar_ += pending_.size();
  changed = changed || !pending_.empty();
  pending_.clear();
  return changed;
}

bool PileFreeze::Freezable(b2Body& body, ClockOf clockOf) const {
  const QuietClock* clock = clockOf(body);
  if (clock == nullptr || !Quiet(*clock) || body.GetJointList() != nullptr) return false;
  int touching = 0;
  for (b2ContactEdge* e = body.GetContactList(); e != nullptr; e = e->next) {
    b2Contact& c = *e->contact;
    // A contact exists as soon as two boxes overlap, so a fast body that is near but not touching
    // does not prevent freezing.
    if (!c.IsTouching()) continue;
    if (c.GetFixtureA()->IsSensor() || c.GetFixtureB()->IsSensor()) return false;  // inside a trigger
    b2Body& other = *e->other;
    switch (other.GetType()) {
      case b2_staticBody:
        break;
      case b2_kinematicBody:
        return false;
      case b2_dynamicBody: {
        // A sleeping neighbour passes whatever its clock says; an awake one must be quiet itself.
        const QuietClock* theirs = clockOf(other);
        if (theirs == nullptr || other.GetJointList() != nullptr || (other.IsAwake() && !Quiet(*theirs))) return false;
        break;
      }
    }
    // Counts contacts, not bodies, and static ones too: were minTouching 3, a piece on the floor
    // between two quiet neighbours would pass with exactly 3.
    ++touching;
  }
  return touching >= limits_.minTouching;
}

// Only a static body can be frozen: the clock is looked at only then.
QuietClock* PileFreeze::FrozenClock(b2Body& body, ClockOf clockOf) {
  if (body.GetType() != b2_staticBody) return nullptr;
  QuietClock* clock = clockOf(body);
  return clock != nullptr && clock->frozen() ? clock : nullptr;
}

// A static body's contacts are all with dynamic bodies: Box2D pairs no two bodies that cannot move.
bool PileFreeze::Struck(const b2Body& body) const {
  const float thaw2 = limits_.thawSpeed * limits_.thawSpeed;
  for (const b2ContactEdge* e = body.GetContactList(); e != nullptr; e = e->next) {
    const b2Body& other = *e->other;
    if (e->contact->IsTouching() && other.IsAwake() && other.GetLinearVelocity().LengthSquared() > thaw2) return true;
  }
  return false;
}

void PileFreeze::LookAtWatched(ClockOf clockOf) {
  const float fall2 = limits_.fallSpeed * limits_.fallSpeed;
  // Backwards because Unwatch fills the hole with the last entry, which has been looked at
  // already.
  for (size_t i = watched_.size(); i-- > 0;) {
    b2Body& body = *watched_[i];
    const bool moves = body.GetLinearVelocity().LengthSquared() > fall2;
    // A piece stays on the list only while it is slow, not yet quiet and still dynamic. One just
    // thawed has no speed and a fresh clock, so it survives this first look.
    if (!moves && !Quiet(*clockOf(body)) && body.GetType() == b2_dynamicBody) continue;
    if (moves && !frozen_.empty()) pending_.push_back(&body);
    Unwatch(i, clockOf);
  }
}

void PileFreeze::Unwatch(size_t i, ClockOf clockOf) {
  clockOf(*watched_[i])->watched = 0;
  watched_[i] = watched_.back();
  watched_.pop_back();
}

void PileFreeze::ThawResting(const b2World& world, ClockOf clockOf) {
  struct Found final : b2QueryCallback {
    ClockOf clockOf;
    b2Vec2 from, up;
    std::vector<b2Body*>* above;
    bool ReportFixture(b2Fixture* fixture) override {
      b2Body& body = *fixture->GetBody();
      if (FrozenClock(body, clockOf) != nullptr && b2Dot(body.GetPosition() - from, up) > 0.0f) above->push_back(&body);
      return true;
    }
  } found;
  found.clockOf = clockOf;
  found.up = -world.GetGravity();
  found.up.Normalize();  // under no gravity every frozen neighbour counts
  found.above = &pending_;
  const b2Vec2 margin(limits_.restingMargin, limits_.restingMargin);
  // The list is its own queue: each piece thawed here joins it.
  for (size_t next = 0; next < pending_.size(); ++next) {
    const b2Body& seed = *pending_[next];
    found.from = seed.GetPosition();
    // Everything from here on was found by this seed; earlier entries are seeds already handled or
    // still waiting their turn.
    const size_t first = pending_.size();
    for (const b2Fixture* f = seed.GetFixtureList(); f != nullptr; f = f->GetNext()) {
      for (int child = 0; child < f->GetShape()->GetChildCount(); ++child) {
        const b2AABB& box = f->GetAABB(child);
        world.QueryAABB(&found, {box.lowerBound - margin, box.upperBound + margin});
      }
    }
    // Thawed after the query, which walks the tree their boxes are in; each once (a body with
    // several shapes is found by each).
    size_t kept = first;
    // Compacts in place: a body found twice is thawed and kept the first time, then dropped the
    // second time because its clock no longer says frozen.
    for (size_t i = first; i < pending_.size(); ++i) {
      b2Body* body = pending_[i];
      const QuietClock* clock = clockOf(*body);
      if (!clock->frozen()) continue;
      Remove(static_cast<size_t>(clock->frozenAt), true, clockOf);
      pending_[kept++] = body;
    }
    pending_.resize(kept);
  }
  pending_.clear();
}

// Expects a body that is not on the list yet, and a caller that has set changing_.
void PileFreeze::Freeze(b2Body& body, QuietClock& clock) {
  body.SetType(b2_staticBody);  // its contacts go; those with dynamic bodies come back in the next step
  clock.frozenAt = static_cast<int32_t>(frozen_.size());
  clock.thawing = 0;
  clock.unheld = 0;
  frozen_.push_back(&body);
}

// Skips the tests of Freezable, but still refuses a body already frozen, which would otherwise get
// a second entry.
void PileFreeze::FreezeNow(b2Body& body, ClockOf clockOf) {
  QuietClock* clock = clockOf(body);
  if (clock == nullptr || clock->frozen() || body.GetType() != b2_dynamicBody) return;
  changing_ = true;
  Freeze(body, *clock);
  changing_ = false;
  ++frozenSoFar_;
}

void PileFreeze::Remove(size_t i, bool thaw, ClockOf clockOf) {
  b2Body& body = *frozen_[i];
  frozen_[i] = frozen_.back();
  frozen_.pop_back();
  // Removing entry 1 of 5 moves entry 4 there, so its clock must now say 1. Removing the last
  // entry moves nothing, and i is then past the end.
  if (i < frozen_.size()) clockOf(*frozen_[i])->frozenAt = static_cast<int32_t>(i);
  QuietClock& clock = *clockOf(body);
  if (!thaw) {
    clock.frozenAt = -1;
    clock.thawing = 0;
    clock.unheld = 0;
    return;
  }
  clock = {.watched = clock.watched};  // a piece watched and frozen again is still on that list
  body.SetType(b2_dynamicBody);  // awake, its mass from its shapes, its contacts found again in the next step
  // Must follow SetType, which recomputes the mass from the shapes and would overwrite the owner's
  // value.
  if (massOf_ != nullptr) massOf_(body);
  ++thawedSoFar_;
}

void PileFreeze::Thaw(const b2World& world, b2Body& body, ClockOf clockOf) {
  const QuietClock* clock = clockOf(body);
  if (clock == nullptr || !clock->frozen()) return;
  changing_ = true;
  Remove(static_cast<size_t>(clock->frozenAt), true, clockOf);
  // The body is dynamic by now and serves only as the seed from which the pieces above are found.
  pending_.push_back(&body);
  ThawResting(world, clockOf);
  changing_ = false;
}

void PileFreeze::ThawAll(ClockOf clockOf) {
  // Taking entries from the back means none has to move, and no search for resting pieces is
  // needed since all of them go.
  changing_ = true;
  while (!frozen_.empty()) Remove(frozen_.size() - 1, true, clockOf);
  while (!watched_.empty()) Unwatch(watched_.size() - 1, clockOf);
  changing_ = false;
}

void PileFreeze::Forget(b2Body& body, ClockOf clockOf) {
  const QuietClock* clock = clockOf(body);
  if (clock == nullptr) return;
  // No type change happens here, so changing_ need not be set.
  if (clock->frozen()) Remove(static_cast<size_t>(clock->frozenAt), false, clockOf);
  // The clock holds only a flag for this list, not an index, hence the search; the flag ensures
  // that it finds an entry.
  if (clock->watched) Unwatch(static_cast<size_t>(std::find(watched_.begin(), watched_.end(), &body) - watched_.begin()), clockOf);
}

// The clocks keep their old frozenAt, which would index an emptied list, so they must not be
// passed to Thaw or Forget afterwards.
void PileFreeze::ForgetAll() {
  frozen_.clear();
  watched_.clear();
}

void PileFreeze::ThawAround(const b2World& world, const b2AABB& box, ClockOf clockOf) {
  if (frozen_.empty()) return;
  struct Found final : b2QueryCallback {
    ClockOf clockOf;
    bool ReportFixture(b2Fixture* fixture) override {
      if (QuietClock* clock = FrozenClock(*fixture->GetBody(), clockOf)) {
        // Both marks are needed: thawing makes AfterStep take the piece off the list, unheld makes
        // it thaw what rests on it in the same pass.
        clock->thawing = 1;
        clock->unheld = 1;
      }
      return true;
    }
  } found;
  found.clockOf = clockOf;
  const b2Vec2 margin(limits_.restingMargin, limits_.restingMargin);
  world.QueryAABB(&found, {box.lowerBound - margin, box.upperBound + margin});
}

void PileFreeze::ThawAround(const b2World& world, const b2Body& body, ClockOf clockOf, float reach) {
  if (frozen_.empty() || !body.IsEnabled()) return;  // a body switched off has no boxes
  const b2Vec2 widen(reach, reach);
  for (const b2Fixture* f = body.GetFixtureList(); f != nullptr; f = f->GetNext()) {
    for (int child = 0; child < f->GetShape()->GetChildCount(); ++child) {
      const b2AABB& box = f->GetAABB(child);
      // The other overload adds restingMargin on top: with a reach of 0.25, a box from 1 to 2 is
      // passed on as 0.75 to 2.25.
      ThawAround(world, {box.lowerBound - widen, box.upperBound + widen}, clockOf);
    }
  }
}

void PileFreeze::ContactEnded(b2Contact& contact, ClockOf clockOf) {
  // Only marks, because contacts also end in the middle of a step, when Box2D does not allow a
  // body's type to change.
  if (changing_ || frozen_.empty()) return;  // Box2D ends only contacts that touched
  b2Body* a = contact.GetFixtureA()->GetBody();
  b2Body* b = contact.GetFixtureB()->GetBody();
  const b2Vec2 down = a->GetWorld()->GetGravity();
  // Either side may be the frozen one. With gravity (0, -10), a frozen piece at y 3 and the other
  // at y 2 give -1 * -10 = 10, so the other was below; at y 4 the result is -10 and nothing is
  // marked.
  for (const auto& [body, other] : {std::pair(a, b), std::pair(b, a)}) {
    QuietClock* clock = FrozenClock(*body, clockOf);
    if (clock != nullptr && b2Dot(other->GetPosition() - body->GetPosition(), down) > 0.0f) clock->thawing = 1;  // held from below
  }
}

}  // namespace engine::physics_detail
