// The pile freezer on plain Box2D: a quiet pile's inside turns static and leaves the step, and a
// pile whose support goes falls out whole, none of it left hanging.

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/physics/pile_freeze.h"
#include "engine/physics/quiet_sleep.h"

namespace {

using engine::physics_detail::QuietClock;

class PileFreezeTest : public ::testing::Test {
 protected:
  static constexpr float kDelta = 1.0f / 60.0f;

  PileFreezeTest() : world_({0.0f, -9.81f}) {
    world_.SetAllowSleeping(false);  // the freezer alone takes pieces out of the step
    b2BodyDef def;
    walls_ = world_.CreateBody(&def);
    b2PolygonShape wall;
    wall.SetAsBox(0.5f, 10.0f, {-4.5f, 10.0f}, 0.0f);
    walls_->CreateFixture(&wall, 0.0f);
    wall.SetAsBox(0.5f, 10.0f, {4.5f, 10.0f}, 0.0f);
    walls_->CreateFixture(&wall, 0.0f);
    def.type = b2_dynamicBody;
    clocks_.resize(kPieces);
    b2CircleShape ball;
    ball.m_radius = 0.25f;
    for (int i = 0; i < kPieces; ++i) {
      // Each row 0.2 units aside from the one below, so that the pile packs rather than stands in columns.
      const float shift = (i / 13) % 2 == 0 ? -0.1f : 0.1f;
      def.position = {-3.6f + shift + 0.6f * static_cast<float>(i % 13), 1.0f + 0.6f * static_cast<float>(i / 13)};
      def.userData.pointer = reinterpret_cast<uintptr_t>(&clocks_[static_cast<size_t>(i)]);
      b2Body* piece = world_.CreateBody(&def);
      piece->CreateFixture(&ball, 1.0f);
      pieces_.push_back(piece);
    }
    freeze_.Reserve(kPieces);
    engine::FreezeLimits limits;
    limits.minBodies = 0;  // a pile of a few hundred
    freeze_.SetLimits(limits);
    listener_.freeze = &freeze_;
    world_.SetContactListener(&listener_);
  }

  static QuietClock* ClockOf(b2Body& body) { return reinterpret_cast<QuietClock*>(body.GetUserData().pointer); }

  // The pile's floor: a plank welded to the walls (pieces touching it never freeze: it has a
  // joint) or a static one.
  void Floor(bool welded) {
    b2BodyDef def;
    def.type = welded ? b2_dynamicBody : b2_staticBody;
    def.position = {0.0f, -0.5f};
    floor_ = world_.CreateBody(&def);
    b2PolygonShape board;
    board.SetAsBox(4.0f, 0.5f);
    floor_->CreateFixture(&board, 1.0f);
    if (!welded) return;
    b2WeldJointDef weld;
    weld.Initialize(walls_, floor_, {0.0f, -0.5f});
    world_.CreateJoint(&weld);
  }
  // Pours the pile until its inside has frozen; false if it did not.
  bool FreezePile() {
    b2MassData mass;
    pieces_.front()->GetMassData(&mass);
    mass_ = mass.mass;
    Step(600);
    return freeze_.frozenCount() > static_cast<size_t>(kPieces / 2);
  }
  float Top() const {
    float top = -1e9f;
    for (const b2Body* piece : pieces_) top = std::max(top, piece->GetPosition().y);
    return top;
  }
  // The number of pieces still where the floor was, 5 s after it went; each piece is checked to be
  // dynamic again with its mass, and the pile's top to fall at once: unfrozen, it falls 4.3 units
  // in the first second.
  int HangingAfterFloorGoes() {
    const float top = Top();
    world_.DestroyBody(floor_);
    Step(60);
    EXPECT_LT(Top(), top - 3.5f) << "the pile falls late, a layer at a time";
    Step(240);
    int hanging = 0;
    for (b2Body* piece : pieces_) {
      hanging += piece->GetPosition().y > -5.0f ? 1 : 0;
      b2MassData now;
      piece->GetMassData(&now);
      EXPECT_EQ(piece->GetType(), b2_dynamicBody);
      EXPECT_FLOAT_EQ(now.mass, mass_) << "a thawed piece weighs what it did";
    }
    return hanging;
  }

  void Step(int steps) {
    for (int i = 0; i < steps; ++i) {
      world_.Step(kDelta, 6, 2);
      for (b2Body* piece : pieces_) {
        if (piece->GetType() == b2_dynamicBody) sleeper_.Advance(*ClockOf(*piece), *piece, kDelta);
      }
      freeze_.AfterStep(world_, ClockOf, kPieces);
    }
  }

  static constexpr int kPieces = 300;
  b2World world_;
  b2Body* walls_ = nullptr;
  b2Body* floor_ = nullptr;
  float mass_ = 0.0f;
  std::vector<QuietClock> clocks_;
  std::vector<b2Body*> pieces_;
  engine::physics_detail::QuietSleep sleeper_;
  engine::physics_detail::PileFreeze freeze_;

  struct Listener final : b2ContactListener {
    engine::physics_detail::PileFreeze* freeze = nullptr;
    void EndContact(b2Contact* contact) override { freeze->ContactEnded(*contact, ClockOf); }
  } listener_;
};

TEST_F(PileFreezeTest, AQuietPileFreezesInsideAndFallsOutWholeWhenItsFloorGoes) {
  Floor(true);
  ASSERT_TRUE(FreezePile()) << freeze_.frozenCount() << " of " << kPieces << " frozen";
  int touching = 0;
  for (const b2Contact* c = world_.GetContactList(); c != nullptr; c = c->GetNext()) touching += c->IsTouching() ? 1 : 0;
  EXPECT_LT(touching, kPieces) << "frozen pieces keep no contacts with each other";
  for (b2Body* piece : pieces_) EXPECT_GT(piece->GetPosition().y, 0.0f) << "the pile stands on its floor";

  // The plank goes: what touched it falls, parts from the frozen pieces above, and they thaw.
  EXPECT_EQ(HangingAfterFloorGoes(), 0) << "pieces left where the floor was";
  EXPECT_EQ(freeze_.frozenCount(), 0u);
}

// Box2D pairs no two static bodies: pieces frozen on a static floor know nothing of its going
// unless they are told, and would wait for a thawed piece beside them to fall away first.
TEST_F(PileFreezeTest, PiecesFrozenOnAStaticFloorThawAsItGoes) {
  Floor(false);
  ASSERT_TRUE(FreezePile()) << freeze_.frozenCount() << " of " << kPieces << " frozen";
  const auto frozenOnFloor = [&] {
    return std::count_if(pieces_.begin(), pieces_.end(), [](b2Body* p) { return p->GetType() == b2_staticBody && p->GetPosition().y < 0.4f; });
  };
  ASSERT_GT(frozenOnFloor(), 0);
  freeze_.ThawAround(world_, *floor_, ClockOf);
  world_.DestroyBody(floor_);
  Step(1);
  EXPECT_EQ(frozenOnFloor(), 0) << "pieces that rested on the floor thaw in the step after it goes";
}

}  // namespace
