#pragma once
// Local-to-world matrices built straight from position, rotation and scale: the draw lists
// need one per renderer per frame, so this avoids the general matrix products.

#include "engine/core/math.h"
#include "engine/core/transform.h"

namespace engine {

Mat4 ComposeTrs(const Vec3& position, const Quat& rotation, const Vec3& scale);
// The transform's world position, read in place for one without a parent (every piece): the
// draw lists ask for thousands a frame.
inline Vec3 WorldPosition(const Transform& t) { return t.parent() == nullptr ? t.localPosition() : t.position(); }
Mat4 WorldMatrix(const Transform& transform);

}  // namespace engine
