#pragma once
// The fields every collider type registers besides its own shape. Internal to engine/physics.

#include "engine/assets/registry.h"
#include "engine/physics/collider.h"

namespace engine {

template <class T>
void DescribeColliderFields(TypeBuilder<T>& type) {
  type.Field("isTrigger", &Collider::isTrigger_)
      .Field("center", &Collider::settings_, &ColliderSettings::center)
      .Field("friction", &Collider::settings_, &ColliderSettings::friction)
      .Field("bounciness", &Collider::settings_, &ColliderSettings::bounciness);
}

}  // namespace engine
