#pragma once
// Box2D's step walks its contact list one contact after the other and from each contact reaches two
// fixtures, their shapes and bodies; then its bodies, and their contacts again. A read there that
// misses the cache holds the walk up while the step's own work waits behind it, and the rest of a
// game's frame (its objects, trails, draw lists) has pushed much of a big world out of the core's
// cache since the last step. So before each step a walk that does nothing else reads the world
// once: the bodies and fixtures lie in list order in memory, a contact's lines are read together,
// and the contacts are reached down several bodies' contact lists at once (WalkWorld), so many
// misses are in flight at once. (Down the world's own contact list each contact waits on the one
// before: at 3,000 pieces that walk took 2.2 times as long.) A smaller world stays mostly in the
// caches from one step to the next, and the walk would only add its own time; a much bigger one
// does not stay in the shared cache either, so the walk's reads go to memory one contact after the
// other and what it fetched first is gone again when the step comes to it. Measured on a core with
// 1 MB of its own cache and a shared 32 MB, against the same scene on plain Box2D: at 3,000 pieces
// (bodies and contacts 3.5 MB) the step went from 1.01-1.20 to 0.79-0.96 times the plain step and
// the whole frame from 1.05-1.32 to 1.01-1.16 times it; at 1,000 pieces (1.3 MB) the walk cost
// about what it saved, at 10,000 (11.5 MB) it took 11 ms a frame and the step was no faster (down
// several lists at once it takes 3.4 ms there and the step 0.95-0.98 times the plain one, but the
// frame gains nothing sure: 1.07 and 1.03 against 1.06 and 1.05 without it). The bounds are this
// host's: a device with other caches may want others (SetReadsAhead turns the walk off).
//
// Plain Box2D code: the engine's world uses it, and the plain Box2D side of the frame benchmark can
// use it too (--read-ahead-plain). A world stepped alone gains about as much from it: with both
// sides reading ahead, the game's frame at 3,000 pieces is again 1.14-1.25 times the plain one.

#include <box2d/box2d.h>

#include <cstddef>

namespace engine::physics_detail {

// Visits every body, fixture and contact of the world: each body and fixture once, each contact
// once or twice. A walk down Box2D's contact list waits on one contact before it can read the
// next, so the contacts are reached instead down the contact lists of kWalkChains dynamic bodies
// at once (each contact lies in the lists of its two bodies, at least one of them dynamic), one
// step along each list in turn: that many misses are in flight where the list has one.
inline constexpr size_t kWalkChains = 8;
template <class BodyVisit, class FixtureVisit, class ContactVisit>
void WalkWorld(const b2World& world, BodyVisit&& visitBody, FixtureVisit&& visitFixture, ContactVisit&& visitContact) {
  const b2ContactEdge* chains[kWalkChains] = {};
  const b2Body* body = world.GetBodyList();
  for (bool walking = true; walking;) {
    walking = body != nullptr;
    for (const b2ContactEdge*& edge : chains) {
      if (edge == nullptr && body != nullptr) {
        visitBody(*body);
        for (const b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext()) visitFixture(*f);
        if (body->GetType() == b2_dynamicBody) edge = body->GetContactList();
        body = body->GetNext();
      }
      if (edge == nullptr) continue;
      visitContact(*edge->contact);
      edge = edge->next;
      walking = true;
    }
  }
}

// Reads the world through before its step; false for a world too small or too big to gain by it,
// which it leaves alone.
bool ReadAhead(const b2World& world);

}  // namespace engine::physics_detail
