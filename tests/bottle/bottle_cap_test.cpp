// The cap at the bottle's mouth, with real pieces falling into it under physics.

#include <gtest/gtest.h>

#include "bottle/bottle_cap_view.h"
#include "bottle_stage.h"
#include "course/ball.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/sphere_collider.h"

using bottle_test::BottleStageTest;
using engine::Vec3;

namespace {

// Sets up a bottle whose cap has run one frame, with the pool reset, so each test starts with no
// piece in play.
class BottleCapTest : public BottleStageTest {
 protected:
  void SetUp() override {
    PlaceBottle(true);
    BallPool::Instance()->ResetAllBall();
    // Has to precede the frame below, in which the bottle reads its settings. Ten seconds outlast
    // the 120 frames the tests wait at most, which are 2 s at 60 frames per second.
    setting->tumbixBottleData.tumbixEnterCloseDuration = 10.0f;
    scene->RunFrame(1.0f / 60.0f);
    mouth = Part("Cap").transform().position();
  }

  BallPool& pool() const { return *BallPool::Instance(); }
  // A piece of the pool, dropped a little above the mouth.
  engine::GameObject& DropPiece(bool ruby) { return pool().GetBall(mouth + Vec3(0.0f, 1.5f, 0.0f), ruby, true)->gameObject(); }

  // World position of the cap, from which the drop heights are measured.
  Vec3 mouth;
};

TEST_F(BottleCapTest, PiecesLeavePlayAtTheMouthAndRubiesCount) {
  const int tumbixBefore = score().TumbixScore();
  engine::GameObject& piece = DropPiece(false);
  engine::GameObject& ruby = DropPiece(true);
  ASSERT_TRUE(ruby.GetComponent<Ball>()->IsRuby());
  // The wait ends early once both pieces are inactive, and fails if 120 frames do not suffice.
  EXPECT_TRUE(scene->RunUntil([&] { return !piece.activeSelf() && !ruby.activeSelf(); }, 120)) << "both fall into the cap";
  EXPECT_TRUE(pool().IsBallAllRelease());
  EXPECT_FALSE(ruby.GetComponent<Ball>()->IsRuby()) << "back in the pool as a normal piece";
  EXPECT_EQ(score().RubyScore(), 1);
  EXPECT_EQ(score().TumbixScore(), tumbixBefore) << "a normal piece in the bottle changes no counter";
  EXPECT_TRUE(bottle->IsTumbixEnterStart());
}

TEST_F(BottleCapTest, AnythingNotTaggedBallPassesWithoutEffect) {
  engine::GameObject& stranger = scene->CreateGameObject("Stranger");
  stranger.transform().SetPosition(mouth + Vec3(0.0f, 1.5f, 0.0f));
  // With a body and a collider it falls like a piece, so the missing tag is what sets it apart.
  stranger.AddComponent<engine::RigidBody>();
  stranger.AddComponent<engine::SphereCollider>().SetRadius(0.25f);
  scene->RunFrames(60);
  EXPECT_TRUE(stranger.activeSelf());
  // It started 1.5 above the mouth, so this proves a fall of more than 0.5; without it the test
  // would also pass for an object that never moved.
  EXPECT_LT(stranger.transform().position().y, mouth.y + 1.0f) << "it did reach the cap";
  EXPECT_FALSE(bottle->IsTumbixEnterStart());
}

TEST_F(BottleCapTest, ACapWithoutItsBottleStillTakesPiecesBack) {
  // Cutting this link leaves the cap and the pool working, so the piece still goes back, but the
  // ruby count and the entry start, which go through the bottle, do not happen.
  Part("Cap").GetComponent<BottleCapView>()->controller = nullptr;
  engine::GameObject& ruby = DropPiece(true);
  EXPECT_TRUE(scene->RunUntil([&] { return !ruby.activeSelf(); }, 120));
  EXPECT_EQ(score().RubyScore(), 0);
  EXPECT_FALSE(bottle->IsTumbixEnterStart());
}

}  // namespace
