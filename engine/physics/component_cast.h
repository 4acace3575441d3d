#pragma once
// Telling an object's colliders and bodies from its other components without a dynamic_cast for
// each. A piece entering play has its object's component list walked for its body's depth, for
// the colliders its new body takes over and for the body its collider joins, and a dynamic_cast
// that fails walks the component's type and its bases each time. Whether a type derives from T
// does not change, so it is asked once per type (by dynamic_cast) and kept.

#include <array>
#include <cstddef>
#include <typeinfo>

#include "engine/core/component.h"

namespace engine::physics_detail {

// `c` as a T, or nullptr when it is none; the same answer as dynamic_cast<T*>(c).
template <class T>
T* As(Component* c) {
  struct Known {
    const std::type_info* type = nullptr;
    bool isT = false;
  };
  // A handful of component types meet the physics; more only cost a dynamic_cast each, as before.
  static constexpr size_t kKept = 16;
  thread_local std::array<Known, kKept> known{};
  thread_local size_t next = 0;
  if (c == nullptr) return nullptr;
  const std::type_info* type = &typeid(*c);
  for (const Known& k : known) {
    // A Component's only path to T is a single, non-virtual one (the list holds it as a
    // Component), so the static_cast finds the T that dynamic_cast would.
    if (k.type == type) return k.isT ? static_cast<T*>(c) : nullptr;
  }
  T* found = dynamic_cast<T*>(c);
  known[next] = {type, found != nullptr};
  next = (next + 1) % kKept;
  return found;
}

}  // namespace engine::physics_detail
