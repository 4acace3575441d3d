/*
 * Estimates the world's size from its contact and body counts and, when that lies within the two
 * bounds, reads its bodies, fixtures, shapes and contacts through WalkWorld.
 */
#include "engine/physics/read_ahead.h"

#include <cstddef>

#include "engine/core/prefetch.h"

namespace engine::physics_detail {

namespace {

constexpr size_t kReadAheadBytes = size_t{2} << 20;
constexpr size_t kReadAheadMaxBytes = size_t{8} << 20;

}  // namespace

bool ReadAhead(const b2World& world) {
  // Fixtures and shapes are read below but not counted here, so the bounds apply to bodies and
  // contacts alone.
  const size_t bytes = static_cast<size_t>(world.GetContactCount()) * sizeof(b2Contact) + static_cast<size_t>(world.GetBodyCount()) * sizeof(b2Body);
  if (bytes < kReadAheadBytes || bytes > kReadAheadMaxBytes) return false;
  WalkWorld(
      world, [](const b2Body& body) { ReadThrough(&body, sizeof(b2Body)); },
      [](const b2Fixture& fixture) {
        ReadThrough(&fixture, sizeof(b2Fixture));
        ReadThrough(fixture.GetShape(), sizeof(b2Shape));
      },
      [](const b2Contact& contact) { ReadThrough(&contact, sizeof(b2Contact)); });
  return true;
}

}  // namespace engine::physics_detail
