// A shape's frame relative to its body, to the bit: the same at a body's zero angle (either sign)
// as at any other, whatever the shape's own pose.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/shape_frame.h"

namespace {

using engine::ShapeFrame;
using engine::Vec2;

// The frame as worked out with cos and sin for every angle.
ShapeFrame WithCosAndSin(const engine::Transform& t, Vec2 bodyPosition, float bodyAngle) {
  const engine::Mat4 m = t.localToWorld();
  const float c = std::cos(-bodyAngle);
  const float s = std::sin(-bodyAngle);
  const auto turn = [c, s](Vec2 v) { return Vec2(c * v.x - s * v.y, s * v.x + c * v.y); };
  ShapeFrame f;
  f.origin = turn(Vec2(m[3].x, m[3].y) - bodyPosition);
  f.axisX = turn(Vec2(m[0].x, m[0].y));
  f.axisY = turn(Vec2(m[1].x, m[1].y));
  f.axisZ = turn(Vec2(m[2].x, m[2].y));
  return f;
}

TEST(ShapeFrame, IsTheSameToTheBitAtZeroAndOtherAngles) {
  engine::Scene scene;
  engine::Transform& t = scene.CreateGameObject("shape").transform();
  t.SetPosition({-0.0f, 2.5f, 0.0f});
  t.SetLocalScale({0.5f, -0.5f, 1.0f});
  const float angles[] = {0.0f, -0.0f, 0.3f, -1.2f};
  const Vec2 places[] = {Vec2(-0.0f, 2.5f), Vec2(1.0f, -3.0f)};
  for (int turned = 0; turned < 2; ++turned) {
    if (turned == 1) t.SetRotation(engine::Quat(glm::vec3(0.0f, 0.0f, 0.7f)));
    for (float angle : angles) {
      for (Vec2 place : places) {
        const ShapeFrame got = ShapeFrame::Of(t, place, angle);
        const ShapeFrame want = WithCosAndSin(t, place, angle);
        EXPECT_EQ(std::memcmp(&got, &want, sizeof(ShapeFrame)), 0) << angle << " " << turned;
      }
    }
  }
}

}  // namespace
