// Fixed steps of scaled time: a falling sphere lands when the fall takes it there, faster or
// slower with the time scale, and a long frame runs no more than the cap.

#include <cmath>

#include "physics_fixture.h"

using namespace physics_test;

namespace {

class LandingTest : public PhysicsTest, public ::testing::WithParamInterface<float> {};

}  // namespace

TEST_P(LandingTest, SphereLandsOnBoxWhenTheFallTakesIt) {
  const float timeScale = GetParam();
  constexpr float kDrop = 4.9f;  // from the sphere's bottom to the box's top: 1 s under 9.81
  constexpr float kRadius = 0.5f;
  scene.time().timeScale = timeScale;
  Box("floor", {0, -0.5f, 0}, {10, 1, 1});
  GameObject& ball = Sphere("ball", {0, kRadius + kDrop, 0}, kRadius);

  int frames = FramesUntil([&] { return Position(ball).y <= kRadius + 0.02f; });
  float expectedFrames = std::sqrt(2.0f * kDrop / 9.81f) * 60.0f / timeScale;
  ASSERT_GT(frames, 0) << "never landed";
  EXPECT_NEAR(frames, expectedFrames, 1.0f);
  EXPECT_NEAR(static_cast<float>(world.stepCount()), frames * timeScale, 0.01f);

  // It stays on the box, and its object shows where its body is.
  Frames(120);
  EXPECT_NEAR(Position(ball).y, kRadius, 0.02f);
  EXPECT_NEAR(Position(ball).x, 0.0f, 1e-4f);
  EXPECT_NEAR(Body(ball).velocity().y, 0.0f, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(TimeScales, LandingTest,
                         ::testing::Values(1.0f, 2.0f, 0.5f),
                         [](const auto& info) { return "Tenths" + std::to_string(static_cast<int>(info.param * 10)); });

TEST_F(PhysicsTest, StepsFollowScaledTimeAndAreCappedPerFrame) {
  struct Frame {
    float timeScale;
    float seconds;
    uint64_t stepsAfter;
  };
  // Half speed steps every other frame; a stalled frame (a third of a second at double speed,
  // 40 steps' worth) runs only the cap and drops the rest instead of catching up later.
  const Frame frames[] = {{1.0f, 1 / 60.0f, 1}, {0.5f, 1 / 60.0f, 1}, {0.5f, 1 / 60.0f, 2}, {2.0f, 1 / 60.0f, 4},
                          {2.0f, 1 / 3.0f, 12}, {1.0f, 1 / 60.0f, 13}, {0.0f, 1 / 60.0f, 13}};
  world.SetMaxStepsPerFrame(8);
  for (const Frame& f : frames) {
    scene.time().timeScale = f.timeScale;
    scene.RunFrame(f.seconds);
    EXPECT_EQ(world.stepCount(), f.stepsAfter) << "time scale " << f.timeScale << ", frame " << f.seconds << " s";
  }
}

TEST_F(PhysicsTest, GravityAndSpeedLimitShapeTheFall) {
  GameObject& capped = Sphere("capped", {0, 0, 0});
  GameObject& free = Sphere("free", {5, 0, 0});
  Body(capped).SetMaxSpeed(20.0f);
  Frames(240);  // 4 s: 39 units/s without the cap
  EXPECT_NEAR(Body(capped).velocity().y, -20.0f, 0.01f);
  EXPECT_LT(Body(free).velocity().y, -38.0f);

  world.SetGravity({3, 0, 0});
  GameObject& sideways = Sphere("sideways", {0, 100, 0});
  Frames(60);
  EXPECT_NEAR(Body(sideways).velocity().x, 3.0f, 0.05f);
  EXPECT_NEAR(Body(sideways).velocity().y, 0.0f, 1e-4f);
}
