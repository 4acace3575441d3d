#pragma once
// The fields every collider type registers besides its own shape. Internal to engine/physics.

#include "engine/assets/registry.h"
#include "engine/physics/collider.h"

namespace engine {

template <class T>
void DescribeColliderFields(TypeBuilder<T>& type) {
  type.Field("isTrigger", &Collider::isTrigger_)
      .Field("center", &Collider::center_)
      .Field("friction", &Collider::friction_)
      .Field("bounciness", &Collider::bounciness_);
}

}  // namespace engine
