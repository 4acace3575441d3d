/*
 * Follows a Box2D world's body list and contact list in the order Box2D links them and prints how
 * close together in memory the visited objects lie. PrintLayout feeds the address of each visited
 * object to an AddressWalk for its kind, tallies bodies and fixtures by type on the way, and
 * prints once both walks are over. An AddressWalk judges each address against the one added just
 * before it, so its figures depend on the order of the calls and not just on the set of addresses.
 */
#include "bench/support/world_layout.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace bench {
namespace {

class AddressWalk {
 public:
  void Add(const void* p) {
    const auto at = reinterpret_cast<uintptr_t>(p);
    // The larger address minus the smaller, because an unsigned difference would wrap when the
    // walk steps backwards. The first address has no predecessor and is not judged; the same
    // address twice in a row has distance 0 and counts as near.
    if (n_ > 0 && (at > last_ ? at - last_ : last_ - at) <= 256) ++near_;
    last_ = at;
    ++n_;
    // Dropping the low 12 bits gives the number of the 4096-byte page: 0x12345 lies in page 0x12.
    // An object counts for the page it starts in, even if it runs on into the next.
    pages_.push_back(at >> 12);
  }
  void Print(const char* what) {
    // std::unique drops only neighbouring duplicates, so the pages must be sorted first. This
    // reorders pages_ and leaves its tail unspecified, so Print belongs after the last Add.
    std::sort(pages_.begin(), pages_.end());
    const size_t pages = static_cast<size_t>(std::unique(pages_.begin(), pages_.end()) - pages_.begin());
    // The share is taken over the n_ - 1 steps between elements: 3 near ones among 5 elements
    // print as 75%. Empty and one-element walks print 0 instead of dividing by zero.
    std::printf("  %-22s %7zu, %5.1f%% next to the one before, %6zu pages (%.1f a page)\n", what, n_, n_ > 1 ? 100.0 * near_ / (n_ - 1) : 0.0, pages,
                pages > 0 ? static_cast<double>(n_) / pages : 0.0);
  }

 private:
  size_t n_ = 0, near_ = 0;
  uintptr_t last_ = 0;
  std::vector<uintptr_t> pages_;
};

}  // namespace

void PrintLayout(const char* label, const b2World& world) {
  int kinds[3][2] = {};  // body type, enabled
  int fixtures[4][2] = {};  // shape type, sensor
  AddressWalk bodies, awake, fixtureWalk, shapes;
  for (const b2Body* body = world.GetBodyList(); body != nullptr; body = body->GetNext()) {
    // Box2D's enum values serve as indices: static, kinematic and dynamic are 0 to 2, and the
    // shape types circle, edge, polygon and chain are 0 to 3.
    ++kinds[body->GetType()][body->IsEnabled() ? 1 : 0];
    bodies.Add(body);
    if (body->IsAwake() && body->GetType() == b2_dynamicBody) awake.Add(body);
    for (const b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
      ++fixtures[f->GetType()][f->IsSensor() ? 1 : 0];
      fixtureWalk.Add(f);
      shapes.Add(f->GetShape());
    }
  }
  AddressWalk contacts, touching, contactBodies, contactFixtures;
  for (const b2Contact* c = world.GetContactList(); c != nullptr; c = c->GetNext()) {
    contacts.Add(c);
    if (c->IsTouching()) touching.Add(c);
    // Each contact adds its A side and then its B side, so these two walks hold twice as many
    // elements as there are contacts, and an object in several contacts is added again for each.
    contactFixtures.Add(c->GetFixtureA());
    contactFixtures.Add(c->GetFixtureB());
    contactBodies.Add(c->GetFixtureA()->GetBody());
    contactBodies.Add(c->GetFixtureB()->GetBody());
  }
  std::printf("%s: bodies static %d, kinematic %d (%d disabled), dynamic %d (%d disabled); fixtures circle %d (%d sensors), edge %d (%d), "
              "polygon %d (%d), chain %d (%d); joints %d\n",
              label, kinds[b2_staticBody][1] + kinds[b2_staticBody][0], kinds[b2_kinematicBody][1], kinds[b2_kinematicBody][0],
              kinds[b2_dynamicBody][1], kinds[b2_dynamicBody][0], fixtures[b2Shape::e_circle][0] + fixtures[b2Shape::e_circle][1],
              fixtures[b2Shape::e_circle][1], fixtures[b2Shape::e_edge][0] + fixtures[b2Shape::e_edge][1], fixtures[b2Shape::e_edge][1],
              fixtures[b2Shape::e_polygon][0] + fixtures[b2Shape::e_polygon][1], fixtures[b2Shape::e_polygon][1],
              fixtures[b2Shape::e_chain][0] + fixtures[b2Shape::e_chain][1], fixtures[b2Shape::e_chain][1], world.GetJointCount());
  bodies.Print("body list");
  awake.Print("awake dynamic bodies");
  fixtureWalk.Print("their fixtures");
  shapes.Print("their shapes");
  contacts.Print("contact list");
  touching.Print("touching contacts");
  contactFixtures.Print("contacts' fixtures");
  contactBodies.Print("contacts' bodies");
}

}  // namespace bench
