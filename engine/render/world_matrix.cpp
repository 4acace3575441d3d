/*
 * Builds local-to-world matrices by composing each transform's own matrix and multiplying up its
 * chain of parents.
 */
#include "engine/render/world_matrix.h"

namespace engine {

// Equals translation * rotation * scale: each of the first three columns is a rotated axis times
// its scale. The quaternion must be of unit length, or the result is skewed in size.
Mat4 ComposeTrs(const Vec3& p, const Quat& q, const Vec3& s) {
  const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  Mat4 m;
  m[0] = Vec4((1.0f - 2.0f * (yy + zz)) * s.x, 2.0f * (xy + wz) * s.x, 2.0f * (xz - wy) * s.x, 0.0f);
  m[1] = Vec4(2.0f * (xy - wz) * s.y, (1.0f - 2.0f * (xx + zz)) * s.y, 2.0f * (yz + wx) * s.y, 0.0f);
  m[2] = Vec4(2.0f * (xz + wy) * s.z, 2.0f * (yz - wx) * s.z, (1.0f - 2.0f * (xx + yy)) * s.z, 0.0f);
  m[3] = Vec4(p, 1.0f);
  return m;
}

// Recurses to the root; the parent's matrix stands on the left, so the local one applies first.
Mat4 WorldMatrix(const Transform& t) {
  const Mat4 local = ComposeTrs(t.localPosition(), t.localRotation(), t.localScale());
  return t.parent() != nullptr ? WorldMatrix(*t.parent()) * local : local;
}

}  // namespace engine
