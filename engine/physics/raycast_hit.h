#pragma once
// The answer of PhysicsWorld::Raycast.

#include <cstdint>

#include "engine/core/math.h"

namespace engine {

class Collider;
class GameObject;

// Layer masks: bit n selects layer n.
constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

// Whether a ray cast sees trigger colliders.
enum class TriggerQuery { Hit, Ignore };

struct RaycastHit {
  Collider* collider = nullptr;
  GameObject* gameObject = nullptr;  // the collider's object
  Vec3 point{0.0f};                  // where the ray meets it
  Vec3 normal{0.0f};                 // surface normal there (against the ray for a ray along z)
  float distance = 0.0f;             // from the origin, along the ray
};

}  // namespace engine
