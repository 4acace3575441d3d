#pragma once
// What a Box2D world of the frame benchmark's pour stage holds: its counts at the end of a phase,
// where its pieces are, and (for --series) what it holds after each frame.

#include <box2d/box2d.h>

namespace bench {

// What Box2D holds at the end of a phase: the broadphase's proxies, its contacts (pairs whose
// boxes overlap) and those of them that touch.
struct WorldCounts {
  int proxies = 0, contacts = 0, touching = 0;
  static WorldCounts Of(const b2World& world) {
    WorldCounts n;
    n.proxies = world.GetProxyCount();
    for (const b2Contact* c = world.GetContactList(); c != nullptr; c = c->GetNext()) {
      ++n.contacts;
      if (c->IsTouching()) ++n.touching;
    }
    return n;
  }
};

// Where a piece is at the end of a phase.
struct Whereabouts {
  int bottle = 0, course = 0, lost = 0, awake = 0;
  // Below the floor or outside the walls: it fell out of the course.
  void Count(float x, float y, bool awakeNow) {
    if (y < -35.0f || x < -21.0f || x > 21.0f) {
      ++lost;
    } else {
      ++course;
    }
    if (awakeNow) ++awake;
  }
};

// What a world holds after a frame, for --series: its pieces (dynamic bodies in the simulation
// that `isPiece` takes for pieces; all of them without it), those of them awake, the other
// dynamic bodies awake (the game's cut rope), its contacts and those that touch.
struct Census {
  int pieces = 0, awake = 0, otherAwake = 0, contacts = 0, touching = 0;
  static Census Of(const b2World& world, bool (*isPiece)(const b2Body&) = nullptr) {
    Census n;
    for (const b2Body* body = world.GetBodyList(); body != nullptr; body = body->GetNext()) {
      if (body->GetType() != b2_dynamicBody || !body->IsEnabled()) continue;
      if (isPiece != nullptr && !isPiece(*body)) {
        if (body->IsAwake()) ++n.otherAwake;
        continue;
      }
      ++n.pieces;
      if (body->IsAwake()) ++n.awake;
    }
    for (const b2Contact* c = world.GetContactList(); c != nullptr; c = c->GetNext()) {
      ++n.contacts;
      if (c->IsTouching()) ++n.touching;
    }
    return n;
  }
};

// What the copy of a pile found: each side's pieces (in the bottle, on the course, lost,
// awake), the largest difference between a piece here and its model in place, angle and
// velocity, what the two worlds hold, and the contacts that took their impulses from the game's.
struct PileCopy {
  Whereabouts game, plain;
  float place = 0.0f, angle = 0.0f, speed = 0.0f;
  int asleepApart = 0;  // pieces awake on one side and asleep on the other
  WorldCounts gameWorld, plainWorld;
  int warmStarted = 0;
};

}  // namespace bench
