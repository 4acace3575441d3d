// The inside of a big pile turns static while it is quiet, and whatever moves it, takes its floor
// away or takes a piece of it out of play thaws what it must: nothing is left hanging, nothing
// passes through a frozen piece, no trigger hears an entry twice.

#include <box2d/box2d.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/physics/pile_freeze.h"
#include "tests/engine/physics/physics_fixture.h"

namespace physics_test {
namespace {

class FreezeTest : public PhysicsTest {
 protected:
  static constexpr float kRadius = 0.25f;

  // A bin 8 wide with a floor at y = 0 (the floor a separate object), and 500 pieces in a block
  // above it, each row shifted against the one below so that they pack.
  void PourPile() {
    Box("floor", {0, -0.5f, 0}, {9, 1, 1});
    Box("left", {-4.5f, 10, 0}, {1, 20, 1});
    Box("right", {4.5f, 10, 0}, {1, 20, 1});
    for (int i = 0; i < 500; ++i) {
      const float shift = (i / 13) % 2 == 0 ? -0.1f : 0.1f;
      const Vec3 at{-3.6f + shift + 0.6f * static_cast<float>(i % 13), 1.0f + 0.6f * static_cast<float>(i / 13), 0};
      pieces.push_back(&Sphere("piece" + std::to_string(i), at, kRadius));
    }
  }
  // Freezing as in a world of thousands; until most of the pile is frozen.
  void FreezePile() {
    engine::FreezeLimits limits;
    limits.minBodies = 0;
    world.SetFreezeLimits(limits);
    ASSERT_NE(FramesUntil([&] { return Frozen() > 250; }, 600), -1) << Frozen() << " frozen";
  }
  int Frozen() const { return static_cast<int>(world.pileFreeze().frozenCount()); }
  static bool IsFrozen(GameObject& piece) { return Body(piece).quietClock().frozen(); }
  // Pieces whose bodies are not dynamic: frozen ones that the freezer lost would show here.
  int Static() const {
    int count = 0;
    for (b2Body* b = world.box2dWorld().GetBodyList(); b != nullptr; b = b->GetNext()) {
      count += b->GetType() == b2_staticBody && b->GetUserData().pointer != 0 ? 1 : 0;
    }
    return count;
  }
  float Top() const {
    float top = -1e9f;
    for (const GameObject* p : pieces) top = std::max(top, Position(*p).y);
    return top;
  }
  std::vector<GameObject*> pieces;
};

TEST_F(FreezeTest, ABigPileFreezesInsideAndFallsOutWholeWhenItsFloorGoes) {
  PourPile();
  Frames(120);
  EXPECT_EQ(Frozen(), 0) << "a pile of hundreds moves as Box2D moves it";

  FreezePile();
  EXPECT_EQ(Static(), Frozen());
  for (GameObject* p : pieces) {
    if (IsFrozen(*p)) {
      EXPECT_TRUE(Body(*p).IsSleeping()) << "a frozen piece reads as asleep";
    }
  }
  // Box2D pairs no two static bodies: only what the floor's going tells the freezer lets the
  // pieces on it fall, and the pieces frozen on them. Unfrozen, this pile's top falls 13.5 units
  // in these 2 s, slowed by the walls; frozen pieces resting on one that was not frozen start a
  // few steps late, when it has parted from them and falls.
  const float top = Top();
  scene.Find("floor")->SetActive(false);
  Frames(120);
  EXPECT_LT(Top(), top - 12.0f) << "pieces left hanging where the pile was, or falling late";
  EXPECT_EQ(Frozen(), 0);
  EXPECT_EQ(Static(), 0);
}

// A kinematic body and a static collider moved by its object pair with no static body: both
// would pass through frozen pieces unless they thawed them first.
TEST_F(FreezeTest, WhatIsDrivenIntoAFrozenPilePushesItsPiecesAside) {
  for (const bool kinematicBody : {true, false}) {
    SCOPED_TRACE(kinematicBody ? "a kinematic body" : "a static collider moved");
    PourPile();
    FreezePile();
    GameObject& pusher = Box("pusher", {-6.0f, 2.0f, 0}, {1, 2, 1});
    if (kinematicBody) {
      auto& body = pusher.AddComponent<engine::RigidBody>();
      body.SetKinematic(true);
      body.SetVelocity({3.0f, 0, 0});
    }
    for (int frame = 0; frame < 120; ++frame) {  // 6 units in, through the middle of the pile
      if (!kinematicBody) pusher.transform().SetPosition(Position(pusher) + Vec3(0.05f, 0, 0));
      Frames(1);
    }
    const Vec3 at = Position(pusher);
    ASSERT_GT(at.x, -0.5f);
    int inside = 0;
    for (const GameObject* p : pieces) {
      const Vec3 q = Position(*p);
      inside += std::abs(q.x - at.x) < 0.5f && std::abs(q.y - at.y) < 1.0f ? 1 : 0;  // its centre within the pusher
    }
    EXPECT_EQ(inside, 0) << "pieces the pusher went through";
    for (GameObject* o : pieces) scene.Destroy(*o);
    pieces.clear();
    for (const char* name : {"pusher", "floor", "left", "right"}) scene.Destroy(*scene.Find(name));
    Frames(1);
    EXPECT_EQ(Frozen(), 0);
  }
}

TEST_F(FreezeTest, ACallThatChangesAFrozenPieceThawsItFirst) {
  PourPile();
  FreezePile();
  std::vector<GameObject*> frozen;
  for (GameObject* p : pieces) {
    if (IsFrozen(*p) && frozen.size() < 2) frozen.push_back(p);
  }
  ASSERT_EQ(frozen.size(), 2u);
  GameObject& flung = *frozen[0];
  GameObject& carried = *frozen[1];
  const float flungFrom = Position(flung).y;
  Body(flung).SetVelocity({0, 20.0f, 0});
  EXPECT_FALSE(IsFrozen(flung));
  EXPECT_FALSE(Body(flung).IsSleeping());
  Body(carried).Teleport({0, 30.0f, 0}, engine::IdentityRotation());
  EXPECT_FALSE(IsFrozen(carried));
  Frames(1);
  EXPECT_GT(Position(flung).y, flungFrom + 0.02f) << "it moves off at once, into the pieces above it";
  Frames(10);
  EXPECT_LT(Position(carried).y, 30.0f) << "it falls from where it was put";
  EXPECT_EQ(Static(), Frozen());
}

// A piece going back to a pool leaves the world: a frozen one is taken off the freezer's list, the
// frozen pieces it held up fall, and handed out again it is a dynamic piece like any other.
TEST_F(FreezeTest, FrozenPiecesTakenOutOfPlayAndBackLeaveNothingBehind) {
  PourPile();
  FreezePile();
  std::vector<GameObject*> bottom;
  for (GameObject* p : pieces) {
    if (Position(*p).y < 1.5f) bottom.push_back(p);  // the two lowest rows
  }
  ASSERT_GT(std::count_if(bottom.begin(), bottom.end(), [](GameObject* p) { return IsFrozen(*p); }), 0);
  const float top = Top();
  for (GameObject* p : bottom) p->SetActive(false);
  EXPECT_EQ(Static(), Frozen());
  Frames(180);
  EXPECT_LT(Top(), top - 0.5f) << "the pile sinks into the room the lowest rows left";
  for (size_t i = 0; i < bottom.size(); ++i) {
    GameObject& p = *bottom[i];
    EXPECT_FALSE(IsFrozen(p));
    p.transform().SetPosition({-3.0f + 0.6f * static_cast<float>(i % 11), 25.0f + 0.6f * static_cast<float>(i / 11), 0});
    p.SetActive(true);
  }
  Frames(180);
  for (GameObject* p : bottom) EXPECT_LT(Position(*p).y, 20.0f) << "handed out again, it falls";
  EXPECT_EQ(Static(), Frozen());
}

// A frozen piece meets no static trigger; the trigger made over it thaws it, and it enters once.
TEST_F(FreezeTest, PiecesFrozenUnderANewTriggerEnterItOnce) {
  PourPile();
  FreezePile();
  Box("zone", {0, 3, 0}, {6, 2, 1}, true);
  Frames(180);
  std::map<std::string, int> entered;
  for (const std::string& line : entries) ++entered[line];
  // Those well inside; one at its edge may step out and in again.
  int inside = 0;
  for (const GameObject* p : pieces) {
    const Vec3 q = Position(*p);
    if (std::abs(q.x) > 3.0f - 2 * kRadius || std::abs(q.y - 3.0f) > 1.0f - 2 * kRadius) continue;
    ++inside;
    EXPECT_EQ(entered["zone <- " + p->name()], 1) << p->name();
  }
  EXPECT_GT(inside, 20);
}

}  // namespace
}  // namespace physics_test
