#pragma once
// Local-to-world matrices built straight from position, rotation and scale: the draw lists
// need one per renderer per frame, so this avoids the general matrix products.

#include "engine/core/math.h"
#include "engine/core/transform.h"

namespace engine {

Mat4 ComposeTrs(const Vec3& position, const Quat& rotation, const Vec3& scale);
Mat4 WorldMatrix(const Transform& transform);

}  // namespace engine
