// A body's turn about z as a quaternion, from the sine and cosine Box2D keeps: the same rotation
// as from the angle itself, to float precision, at every angle (near no turn, near a half turn,
// and far past a whole one, where Box2D's angles go for a piece that keeps rolling).

#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/box2d_bridge.h"

namespace {

using engine::Quat;
using engine::Vec3;
using engine::physics_detail::RotationZ;

TEST(RotationFromSineAndCosine, MatchesTheRotationFromTheAngle) {
  const float kPi = 3.14159265f;
  for (float angle : {0.0f, 1e-4f, -1e-4f, 0.3f, -0.3f, 2.0f, -2.0f, 2.1f, -2.1f, kPi - 1e-4f, -kPi + 1e-4f, kPi, 4.0f, -4.0f, 10.0f,
                      -10.0f, 123.4f}) {
    SCOPED_TRACE(angle);
    const Quat q = RotationZ(b2Rot(angle));
    const Quat expected = RotationZ(angle);
    EXPECT_NEAR(q.w * q.w + q.z * q.z, 1.0f, 1e-6f);
    EXPECT_EQ(q.x, 0.0f);
    EXPECT_EQ(q.y, 0.0f);
    EXPECT_GE(q.w, 0.0f);
    EXPECT_NEAR(std::abs(q.w * expected.w + q.z * expected.z), 1.0f, 1e-6f);  // q or -q: one rotation
    const Vec3 x = q * Vec3(1.0f, 0.0f, 0.0f);
    EXPECT_NEAR(x.x, std::cos(angle), 2e-6f);
    EXPECT_NEAR(x.y, std::sin(angle), 2e-6f);
  }
}

}  // namespace
