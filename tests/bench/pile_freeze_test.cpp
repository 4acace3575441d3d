// The frame benchmark's pile freeze trial, on plain Box2D: a quiet pile's inside turns static and
// leaves the step, and a pile whose support goes falls out whole, none of it left hanging.

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <vector>

#include "bench/support/pile_freeze.h"
#include "engine/physics/quiet_sleep.h"

namespace {

using engine::physics_detail::QuietClock;

class PileFreezeTest : public ::testing::Test {
 protected:
  static constexpr float kDelta = 1.0f / 60.0f;

  PileFreezeTest() : world_({0.0f, -9.81f}) {
    world_.SetAllowSleeping(false);  // the freezer alone takes pieces out of the step
    b2BodyDef def;
    b2Body* walls = world_.CreateBody(&def);
    b2PolygonShape wall;
    wall.SetAsBox(0.5f, 10.0f, {-4.5f, 10.0f}, 0.0f);
    walls->CreateFixture(&wall, 0.0f);
    wall.SetAsBox(0.5f, 10.0f, {4.5f, 10.0f}, 0.0f);
    walls->CreateFixture(&wall, 0.0f);
    // The pile's floor: a plank welded to the walls, which nothing next to it can freeze against.
    def.type = b2_dynamicBody;
    def.position = {0.0f, -0.5f};
    plank_ = world_.CreateBody(&def);
    b2PolygonShape board;
    board.SetAsBox(4.0f, 0.5f);
    plank_->CreateFixture(&board, 1.0f);
    b2WeldJointDef weld;
    weld.Initialize(walls, plank_, {0.0f, -0.5f});
    world_.CreateJoint(&weld);
    clocks_.resize(kPieces);
    b2CircleShape ball;
    ball.m_radius = 0.25f;
    for (int i = 0; i < kPieces; ++i) {
      def.position = {-3.6f + 0.6f * static_cast<float>(i % 13), 1.0f + 0.6f * static_cast<float>(i / 13)};
      def.userData.pointer = reinterpret_cast<uintptr_t>(&clocks_[static_cast<size_t>(i)]);
      b2Body* piece = world_.CreateBody(&def);
      piece->CreateFixture(&ball, 1.0f);
      pieces_.push_back(piece);
    }
    freeze_.Reserve(kPieces);
  }

  static QuietClock* ClockOf(b2Body& body) { return reinterpret_cast<QuietClock*>(body.GetUserData().pointer); }

  void Step(int steps) {
    for (int i = 0; i < steps; ++i) {
      world_.Step(kDelta, 6, 2);
      for (b2Body* piece : pieces_) {
        if (piece->GetType() == b2_dynamicBody) sleeper_.Advance(*ClockOf(*piece), *piece, kDelta);
      }
      freeze_.AfterStep(world_, ClockOf);
    }
  }

  static constexpr int kPieces = 300;
  b2World world_;
  b2Body* plank_ = nullptr;
  std::vector<QuietClock> clocks_;
  std::vector<b2Body*> pieces_;
  engine::physics_detail::QuietSleep sleeper_;
  bench::PileFreeze freeze_;

  struct Listener final : b2ContactListener {
    bench::PileFreeze* freeze = nullptr;
    void EndContact(b2Contact* contact) override { freeze->ContactEnded(*contact, ClockOf); }
  } listener_;
};

TEST_F(PileFreezeTest, AQuietPileFreezesInsideAndFallsOutWholeWhenItsFloorGoes) {
  listener_.freeze = &freeze_;
  world_.SetContactListener(&listener_);
  b2MassData mass;
  pieces_.front()->GetMassData(&mass);
  Step(600);
  ASSERT_GT(freeze_.frozenCount(), static_cast<size_t>(kPieces / 2)) << "the pile's inside froze";
  int touching = 0;
  for (const b2Contact* c = world_.GetContactList(); c != nullptr; c = c->GetNext()) touching += c->IsTouching() ? 1 : 0;
  EXPECT_LT(touching, kPieces) << "frozen pieces keep no contacts with each other";
  for (b2Body* piece : pieces_) EXPECT_GT(piece->GetPosition().y, 0.0f) << "the pile stands on its plank";

  // The plank goes: what touched it falls, parts from the frozen pieces above, and they thaw.
  world_.DestroyBody(plank_);
  Step(300);
  EXPECT_EQ(freeze_.frozenCount(), 0u);
  int hanging = 0;
  for (b2Body* piece : pieces_) {
    hanging += piece->GetPosition().y > -5.0f ? 1 : 0;
    b2MassData now;
    piece->GetMassData(&now);
    EXPECT_EQ(piece->GetType(), b2_dynamicBody);
    EXPECT_FLOAT_EQ(now.mass, mass.mass) << "a thawed piece weighs what it did";
  }
  EXPECT_EQ(hanging, 0) << "pieces left where the floor was";
}

}  // namespace
