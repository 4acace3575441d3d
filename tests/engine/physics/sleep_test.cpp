// Quiet piles fall asleep, and wake when what holds them goes.

#include <algorithm>
#include <vector>

#include "tests/engine/physics/physics_fixture.h"

namespace physics_test {
namespace {

class SleepTest : public PhysicsTest {
 protected:
  // A bin 8 wide with a floor at y = 0, and `count` pieces in a block above it.
  void PourPile(int count) {
    Box("floor", {0, -0.5f, 0}, {9, 1, 1});
    Box("left", {-4.5f, 10, 0}, {1, 20, 1});
    Box("right", {4.5f, 10, 0}, {1, 20, 1});
    for (int i = 0; i < count; ++i) {
      pieces.push_back(&Sphere("piece", {-3.6f + 0.6f * static_cast<float>(i % 13), 1.0f + 0.6f * static_cast<float>(i / 13), 0}));
    }
  }
  int Awake() const {
    return static_cast<int>(std::count_if(pieces.begin(), pieces.end(), [](GameObject* p) { return !Body(*p).IsSleeping(); }));
  }
  std::vector<GameObject*> pieces;
};

TEST_F(SleepTest, AHeldPileFallsAsleepOnceItIsQuietAndWakesWhenItsFloorGoes) {
  PourPile(500);
  // Box2D alone keeps this pile awake for nearly a minute.
  const int frames = FramesUntil([&] { return Awake() == 0; }, 1800);
  ASSERT_GT(frames, 30) << "a pile still falling does not sleep";
  ASSERT_NE(frames, -1) << Awake() << " pieces still awake after 30 s";
  const float top = Position(*pieces.back()).y;
  Frames(60);
  EXPECT_EQ(Awake(), 0);
  EXPECT_EQ(Position(*pieces.back()).y, top) << "asleep means still";

  // The floor switched off: Box2D wakes what touched it, and the island solver the rest.
  scene.Find("floor")->SetActive(false);
  Frames(2);
  EXPECT_EQ(Awake(), static_cast<int>(pieces.size()));
  Frames(60);
  EXPECT_LT(Position(*pieces.back()).y, top - 2.0f);
}

TEST_F(SleepTest, APileOnAPlatformThatMovesStaysAwake) {
  GameObject& platform = scene.CreateGameObject("platform");
  platform.transform().SetPosition({0, -0.5f, 0});
  auto& body = platform.AddComponent<engine::RigidBody>();
  body.SetKinematic(true);
  platform.AddComponent<engine::BoxCollider>().SetSize({20, 1, 1});
  for (int i = 0; i < 20; ++i) pieces.push_back(&Sphere("piece", {-6.0f + 0.6f * static_cast<float>(i), 0.3f, 0}));
  Frames(120);
  body.SetVelocity({0.02f, 0, 0});  // slower than the quiet speed
  Frames(120);
  EXPECT_EQ(Awake(), static_cast<int>(pieces.size()));
  body.SetVelocity({0, 0, 0});
  EXPECT_NE(FramesUntil([&] { return Awake() == 0; }, 240), -1);
}

// A trigger drifting through a quiet pile does not carry it along as the moving platform above
// does: a trigger's contacts join no island.
TEST_F(SleepTest, ATriggerMovingThroughAPileLeavesItToSleep) {
  PourPile(500);  // one that Box2D alone keeps awake for nearly a minute
  GameObject& zone = scene.CreateGameObject("zone");
  zone.transform().SetPosition({0, 1, 0});
  auto& body = zone.AddComponent<engine::RigidBody>();
  body.SetKinematic(true);
  auto& box = zone.AddComponent<engine::BoxCollider>();
  box.SetSize({6, 2, 1});
  box.SetTrigger(true);
  body.SetVelocity({0.02f, 0, 0});
  ASSERT_NE(FramesUntil([&] { return Awake() == 0; }, 1800), -1) << Awake() << " pieces still awake";
  const float x = Position(zone).x;
  Frames(60);
  EXPECT_EQ(Awake(), 0);
  EXPECT_GT(Position(zone).x, x) << "the trigger still moves";
}

// A piece rolling at 0.1 units/s is slow by the big-pile limits but not by the strict ones: it
// sleeps only where its island (itself) counts as a big pile, or where the strict limits are
// raised above its speed.
TEST_F(SleepTest, OnlyABigPileSleepsWhileItsPiecesStillCreep) {
  struct Case {
    int bigPile;
    float speed;
    bool sleeps;
  };
  for (const Case c : {Case{2000, 0.05f, false}, Case{2, 0.05f, false}, Case{1, 0.05f, true}, Case{2000, 0.2f, true}}) {
    SCOPED_TRACE(testing::Message() << c.bigPile << ", " << c.speed);
    engine::QuietLimits limits;
    limits.bigPile = c.bigPile;
    limits.speed = c.speed;
    limits.turn = c.speed * 4.0f;  // the same speed at the rim
    world.SetQuietLimits(limits);
    GameObject& floor = Box("floor", {0, -0.5f, 0}, {200, 1, 1});
    GameObject& piece = Sphere("piece", {0, 0.25f, 0});
    Frames(30);
    Body(piece).SetVelocity({0.1f, 0, 0});
    Frames(90);
    EXPECT_EQ(Body(piece).IsSleeping(), c.sleeps);
    if (!c.sleeps) {
      EXPECT_GT(Position(piece).x, 0.05f) << "still rolling";
    }
    scene.Destroy(piece);
    scene.Destroy(floor);
    Frames(1);
  }
}

}  // namespace
}  // namespace physics_test
