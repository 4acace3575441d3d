#include "engine/physics/read_ahead.h"

#include <cstddef>

#include "engine/core/prefetch.h"

namespace engine::physics_detail {

namespace {

constexpr size_t kReadAheadBytes = size_t{2} << 20;
constexpr size_t kReadAheadMaxBytes = size_t{8} << 20;

}  // namespace

bool ReadAhead(const b2World& world) {
  const size_t bytes = static_cast<size_t>(world.GetContactCount()) * sizeof(b2Contact) + static_cast<size_t>(world.GetBodyCount()) * sizeof(b2Body);
  if (bytes < kReadAheadBytes || bytes > kReadAheadMaxBytes) return false;
  for (const b2Body* body = world.GetBodyList(); body != nullptr; body = body->GetNext()) {
    ReadThrough(body, sizeof(b2Body));
    for (const b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
      ReadThrough(f, sizeof(b2Fixture));
      ReadThrough(f->GetShape(), sizeof(b2Shape));
    }
  }
  for (const b2Contact* c = world.GetContactList(); c != nullptr; c = c->GetNext()) ReadThrough(c, sizeof(b2Contact));
  return true;
}

}  // namespace engine::physics_detail
