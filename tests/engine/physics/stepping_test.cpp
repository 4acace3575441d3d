// Fixed steps of scaled time: a falling sphere lands when the fall takes it there, faster or
// slower with the time scale, and a long frame runs no more than the cap.

#include <cmath>
#include <vector>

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

// Bounds per axis hold once the frame's steps are done (two a frame here), each part of the
// velocity alone; a body a trigger takes out of play in that frame keeps the velocity its step
// gave it (and has it again when it comes back), one brought into play waits with its velocity
// held; a body within its bounds is not touched, so that
// it falls asleep as a body without bounds does.
TEST_F(PhysicsTest, VelocityBoundsHoldEachAxisAfterTheFramesStepsAndLeaveOthersAlone) {
  world.SetGravity({0, 0, 0});
  scene.time().timeScale = 2.0f;
  const engine::Vec2 lowest(-4, -20), highest(4, 4);
  struct Case {
    Vec3 thrown;
    Vec3 held;
  };
  const Case cases[] = {{{9, 30, 0}, {4, 4, 0}}, {{-9, -50, 0}, {-4, -20, 0}}, {{3, -30, 0}, {3, -20, 0}}, {{-4.5f, 2, 0}, {-4, 2, 0}}};
  std::vector<GameObject*> bodies;
  for (const Case& c : cases) {
    GameObject& o = Sphere("thrown", {static_cast<float>(bodies.size()) * 100, 0, 0});
    Body(o).SetVelocityBounds(lowest, highest);
    Body(o).SetVelocity(c.thrown);
    bodies.push_back(&o);
  }
  // Thrown inside a trigger that takes it out of play as it enters.
  GameObject& caught = Sphere("caught", {-99, 0, 0});
  Body(caught).SetVelocityBounds(lowest, highest);
  Body(caught).SetVelocity({9, 0, 0});
  Box("catcher", {-99, 0, 0}, {1, 4, 1}, true).GetComponent<EntryLog>()->onEnter = [](Collider& other) { other.gameObject().SetActive(false); };
  Frames(1);
  for (size_t i = 0; i < bodies.size(); ++i) EXPECT_EQ(Body(*bodies[i]).velocity(), cases[i].held) << "thrown at " << cases[i].thrown.x << ", " << cases[i].thrown.y;
  ASSERT_FALSE(caught.activeSelf()) << "the trigger took it";
  EXPECT_EQ(Body(caught).velocity(), Vec3(9, 0, 0));
  caught.transform().SetPosition({-200, 0, 0});
  caught.SetActive(true);
  Frames(1);
  EXPECT_EQ(Body(caught).velocity(), Vec3(4, 0, 0)) << "held again once back in play";

  // A body brought into play by a trigger waits for the next step with the velocity it had,
  // held to its bounds too.
  scene.time().timeScale = 1.0f;
  GameObject& waiting = Sphere("waiting", {-300, 0, 0});
  waiting.SetActive(false);
  Body(waiting).SetVelocityBounds(lowest, highest);
  Body(waiting).SetVelocity({-9, 6, 0});
  Sphere("bringer", {-399, 0, 0});
  Box("door", {-399, 0, 0}, {1, 4, 1}, true).GetComponent<EntryLog>()->onEnter = [&](Collider&) { waiting.SetActive(true); };
  Frames(1);
  ASSERT_TRUE(waiting.activeSelf() && !Body(waiting).isInSimulation());
  EXPECT_EQ(Body(waiting).velocity(), Vec3(-4, 4, 0));

  // Two pieces coming to rest on a floor, one within bounds it never reaches: they fall asleep
  // in the same frame, and lie alike.
  world.SetGravity({0, -9.81f, 0});
  scene.time().timeScale = 1.0f;
  Box("floor", {0, -20.5f, 0}, {2000, 1, 1});
  GameObject& bounded = Sphere("bounded", {-500, -19, 0});
  GameObject& free = Sphere("free", {-300, -19, 0});
  Body(bounded).SetVelocityBounds(lowest, highest);
  const int frames = FramesUntil([&] { return Body(bounded).IsSleeping() || Body(free).IsSleeping(); });
  ASSERT_GT(frames, 0) << "neither fell asleep";
  EXPECT_TRUE(Body(bounded).IsSleeping());
  EXPECT_TRUE(Body(free).IsSleeping());
  EXPECT_EQ(Position(bounded).y, Position(free).y);
}
