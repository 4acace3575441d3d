#pragma once
// Conversions between the game's 3D types and Box2D's 2D ones. Internal to engine/physics: game
// code never sees Box2D.

#include <box2d/box2d.h>

#include <cmath>

#include "engine/core/math.h"

namespace engine::physics_detail {

inline b2Vec2 ToB2(const Vec3& v) { return {v.x, v.y}; }
inline b2Vec2 ToB2(const Vec2& v) { return {v.x, v.y}; }
inline Vec2 ToVec2(const b2Vec2& v) { return {v.x, v.y}; }

// The rotation about z that a 3D rotation gives the x axis, seen in the x/y plane.
inline float ZAngle(const Quat& q) {
  Vec3 x = q * Vec3(1.0f, 0.0f, 0.0f);
  return std::atan2(x.y, x.x);
}

inline Quat RotationZ(float angle) { return {std::cos(angle * 0.5f), 0.0f, 0.0f, std::sin(angle * 0.5f)}; }

// The same rotation from the sine and cosine Box2D keeps for a body's angle, without the
// trigonometry: half-angle formulas, each part taken from the one that is far from zero. The
// quaternion comes with w >= 0 (it may be the negative of RotationZ's for angles beyond +-pi:
// the same rotation).
inline Quat RotationZ(const b2Rot& r) {
  if (r.c > -0.5f) {  // within 120 degrees of no turn: w is at least 0.5
    const float w = std::sqrt(0.5f * (1.0f + r.c));
    return {w, 0.0f, 0.0f, r.s / (2.0f * w)};
  }
  const float z = std::copysign(std::sqrt(0.5f * (1.0f - r.c)), r.s);
  return {r.s / (2.0f * z), 0.0f, 0.0f, z};
}

// What is left of `q` once its rotation about z is taken out (a tilt the body keeps).
inline Quat Residual(const Quat& q, float zAngle) { return RotationZ(-zAngle) * q; }

// Adds a fixture of `def` with `shape` (Box2D copies the shape).
inline void AddFixture(b2Body& body, const b2FixtureDef& def, const b2Shape& shape) {
  b2FixtureDef withShape = def;
  withShape.shape = &shape;
  body.CreateFixture(&withShape);
}

template <class T>
T* UserData(b2Fixture& f) {
  return reinterpret_cast<T*>(f.GetUserData().pointer);
}
template <class T>
T* UserData(b2Body& b) {
  return reinterpret_cast<T*>(b.GetUserData().pointer);
}

}  // namespace engine::physics_detail
