// Pieces: multiplication through rate boxes, kinds of copies, speed limits, the trail delay.

#include <map>
#include <string>
#include <vector>

#include "course_test_scene.h"

using namespace course_test;

namespace {

const Vec3 kDown{0, 1, 0};

class BallTest : public CourseTest {};

TEST_F(BallTest, AnUpBoxOfThreeGivesThreeCopiesOnConsecutiveFramesBelowTheParent) {
  RateBox("Up", {0, 0, 0}, {4, 3, 1}, RateBoxKindEnum::Up, 3, CheckPointEnum::Point01);
  Ball& parent = Drop({0, 3, 0});
  const int before = score().TumbixScore();

  // Frame by frame: which pieces are new, and where the parent is in that frame.
  std::map<uint64_t, int> newPerFrame;
  std::vector<Ball*> seen = {&parent};
  for (int frame = 0; frame < 90; ++frame) {
    scene->RunFrame(1.0f / 60.0f);
    for (Ball* ball : ActiveBalls()) {
      if (std::find(seen.begin(), seen.end(), ball) != seen.end()) continue;
      seen.push_back(ball);
      ++newPerFrame[scene->time().frameCount];
      EXPECT_EQ(ball->transform().position(), parent.transform().position() - kDown) << "placed below the parent";
      EXPECT_EQ(ball->checkPointFlag, CheckPointEnum::Point01) << "carries the parent's bits";
    }
  }
  ASSERT_EQ(newPerFrame.size(), 3u);
  uint64_t first = newPerFrame.begin()->first;
  for (uint64_t f = first; f < first + 3; ++f) EXPECT_EQ(newPerFrame[f], 1) << "frame " << f - first;
  EXPECT_EQ(ActiveBalls().size(), 4u) << "copies pass the same box again without multiplying";
  EXPECT_EQ(score().TumbixScore(), before + 3);
}

TEST_F(BallTest, TwoUpBoxesOfTwoInARowTurnOnePieceIntoNine) {
  RateBox("First", {0, 0, 0}, {4, 3, 1}, RateBoxKindEnum::Up, 2, CheckPointEnum::Point01);
  RateBox("Second", {0, -8, 0}, {30, 3, 1}, RateBoxKindEnum::Up, 2, CheckPointEnum::Point02);
  Drop({0, 3, 0});
  scene->RunFrames(150);
  std::vector<Ball*> balls = ActiveBalls();
  EXPECT_EQ(balls.size(), 9u);
  for (Ball* ball : balls) EXPECT_EQ(ball->checkPointFlag, CheckPointEnum::Point01 | CheckPointEnum::Point02);
}

TEST_F(BallTest, RateZeroRecordsTheBitAndSpawnsNothing) {
  for (RateBoxKindEnum kind : {RateBoxKindEnum::Up, RateBoxKindEnum::None}) {
    pool().ResetAllBall();
    RateUpBoxView& box = RateBox("Zero", {0, 0, 0}, {4, 3, 1}, kind, 0, CheckPointEnum::Point03);
    Ball& ball = Drop({0, 3, 0});
    scene->RunFrames(40);
    EXPECT_EQ(ActiveBalls().size(), 1u);
    EXPECT_EQ(ball.checkPointFlag, CheckPointEnum::Point03);
    scene->Destroy(box.gameObject());
  }
}

TEST_F(BallTest, ARubysCopiesAreRubiesAndLeaveTheCountAlone) {
  pool().rubyRate = 1;  // would make every normal copy a ruby too: the kind must come from the parent
  RateBox("Up", {0, 0, 0}, {4, 3, 1}, RateBoxKindEnum::Up, 3, CheckPointEnum::Point01);
  Ball& ruby = Drop({0, 3, 0}, true);
  EXPECT_TRUE(ruby.IsRuby());
  EXPECT_EQ(ruby.meshRenderer()->material(), ruby.rubyMaterial());
  const int before = score().TumbixScore();
  scene->RunFrames(60);
  ASSERT_EQ(ActiveBalls().size(), 4u);
  for (Ball* ball : ActiveBalls()) EXPECT_TRUE(ball->IsRuby());
  EXPECT_EQ(score().TumbixScore(), before);
}

// The looks are kept once for all the pieces of a template; a piece given other looks keeps
// them to itself.
TEST_F(BallTest, PiecesShareTheirTemplatesLooksAndAPieceGivenOthersKeepsThemToItself) {
  Ball& a = Drop({0, 30, 0});
  Ball& b = Drop({2, 30, 0});
  ASSERT_NE(a.ballMaterial(), nullptr);
  EXPECT_EQ(&a.ballMaterial(), &b.ballMaterial()) << "one record";
  const std::shared_ptr<engine::Material> shipped = a.ballMaterial();
  const std::shared_ptr<engine::Material> ruby = a.rubyMaterial();
  const auto other = engine::Material::Create("Unlit/Color");
  a.SetMaterials(other, ruby);
  a.SetRuby(false);
  b.SetRuby(false);
  EXPECT_EQ(a.meshRenderer()->material(), other);
  EXPECT_EQ(b.meshRenderer()->material(), shipped);
  EXPECT_EQ(b.ballMaterial(), shipped);
  a.SetRuby(true);
  EXPECT_EQ(a.meshRenderer()->material(), ruby);
  b.SetMaterials(other, ruby);
  EXPECT_EQ(&a.ballMaterial(), &b.ballMaterial()) << "the same two looks, the same record";
  a.SetMaterials(nullptr, nullptr);
  EXPECT_EQ(a.ballMaterial(), nullptr);
  EXPECT_EQ(a.rubyMaterial(), nullptr);
}

TEST_F(BallTest, SpeedLimitsHoldFallingAtTwentyAndSidewaysAtFourWithoutReversing) {
  struct Case {
    Vec3 velocity;
    Vec3 held;
  };
  for (const Case& c : {Case{{0, -30, 0}, {0, -20, 0}}, Case{{6, 0, 0}, {4, 0, 0}}, Case{{-6, 0, 0}, {-4, 0, 0}},
                        Case{{0, 9, 0}, {0, 4, 0}}}) {
    pool().ResetAllBall();
    Ball& ball = Drop({0, 50, 0});
    ball.ballRigidbody()->SetUseGravity(false);
    ball.ballRigidbody()->SetDrag(0.0f);
    ball.ballRigidbody()->SetVelocity(c.velocity);
    scene->RunFrame(1.0f / 60.0f);
    EXPECT_EQ(ball.ballRigidbody()->velocity(), c.held) << c.velocity.x << "," << c.velocity.y;
    ball.ballRigidbody()->SetUseGravity(true);
  }
}

TEST_F(BallTest, ASettledPieceFallsAsleepTheLimitsNeverWakeIt) {
  Block("Floor", {0, -1, 0}, {10, 1, 1});
  Ball& ball = Drop({0, 0, 0});
  ASSERT_TRUE(scene->RunUntil([&] { return ball.ballRigidbody()->IsSleeping(); }, 300));
  scene->RunFrames(120);
  EXPECT_TRUE(ball.ballRigidbody()->IsSleeping());
}

TEST_F(BallTest, ACopysTrailStaysHiddenForOneSecondOfGameTimeAlsoAcrossARelease) {
  scene->time().timeScale = 2.0f;  // one second of game time is 30 frames
  RateBox("Up", {0, 0, 0}, {4, 3, 1}, RateBoxKindEnum::Up, 1, CheckPointEnum::Point01);
  Ball& parent = Drop({0, 3, 0});
  ASSERT_TRUE(scene->RunUntil([&] { return ActiveBalls().size() == 2; }, 60));
  Ball& copy = *ActiveBalls()[ActiveBalls()[0] == &parent ? 1 : 0];
  EXPECT_FALSE(copy.trailRenderer()->emitting);
  EXPECT_TRUE(parent.trailRenderer()->emitting);

  scene->RunFrames(15);  // half of the delay
  EXPECT_FALSE(copy.trailRenderer()->emitting);
  pool().ReleaseBall(copy.gameObject());
  scene->RunFrames(60);  // in the pool the delay stands still
  Ball& again = Drop({5, 20, 0});
  ASSERT_EQ(&again, &copy) << "the earliest free piece is the released copy";
  scene->RunFrames(13);
  EXPECT_FALSE(copy.trailRenderer()->emitting);
  scene->RunFrames(3);
  EXPECT_TRUE(copy.trailRenderer()->emitting);
  EXPECT_FALSE(copy.isJustStarted);
}

// A piece finds its body, trail and renderer on its own object: one taken off alone is gone for
// it at once, and the piece plays on without it.
TEST_F(BallTest, APieceWhoseBodyAndTrailAreTakenOffPlaysOnWithoutThem) {
  Ball& ball = Drop({0, 50, 0});
  scene->RunFrame(1.0f / 60.0f);
  ASSERT_NE(ball.ballRigidbody(), nullptr);
  ASSERT_NE(ball.trailRenderer(), nullptr);
  ball.gameObject().RemoveComponent(*ball.ballRigidbody());
  ball.gameObject().RemoveComponent(*ball.trailRenderer());
  EXPECT_EQ(ball.ballRigidbody(), nullptr);
  EXPECT_EQ(ball.trailRenderer(), nullptr);
  ball.StartTrailDelay();
  ball.SetRuby(true);
  scene->RunFrames(61);  // past the delay, the removed ones' rooms ended
  EXPECT_FALSE(ball.isJustStarted);
  EXPECT_EQ(ball.ballRigidbody(), nullptr);
  EXPECT_EQ(ball.meshRenderer()->material(), ball.rubyMaterial());
}

// A piece finds its own renderer, body and trail whatever places they hold on its object, also
// when the piece made before it held them elsewhere or it is made before them.
TEST_F(BallTest, APieceFindsItsOwnPartsWhereverItsObjectHoldsThem) {
  enum Part { kMesh, kBody, kTrail, kBall };
  const std::vector<std::vector<Part>> layouts = {
      {kBall, kTrail, kBody, kMesh}, {kBody, kMesh, kBall}, {kTrail, kMesh, kBody, kBall}, {kMesh, kBall, kBody, kTrail}};
  Drop({0, 50, 0});  // a pool piece was cloned last
  for (size_t i = 0; i < layouts.size(); ++i) {
    GameObject& o = scene->CreateGameObject("Made" + std::to_string(i));
    engine::MeshRenderer* mesh = nullptr;
    engine::RigidBody* body = nullptr;
    engine::TrailRenderer* trail = nullptr;
    Ball* ball = nullptr;
    for (Part part : layouts[i]) {
      if (part == kMesh) mesh = &o.AddComponent<engine::MeshRenderer>();
      if (part == kBody) body = &o.AddComponent<engine::RigidBody>();
      if (part == kTrail) trail = &o.AddComponent<engine::TrailRenderer>();
      if (part == kBall) ball = &o.AddComponent<Ball>();
    }
    EXPECT_EQ(ball->meshRenderer(), mesh) << i;
    EXPECT_EQ(ball->ballRigidbody(), body) << i;
    EXPECT_EQ(ball->trailRenderer(), trail) << i;
  }
}

// More pieces copying at once than the pool took room for ahead: every copy still comes, one per
// parent a frame, and no routine waits after its last copy (one of a single copy never waits).
TEST_F(BallTest, ManyPiecesCopyingAtOnceAllGetTheirCopiesAndWaitNoLongerThanNeeded) {
  const engine::TaskScheduler& tasks = scene->System<engine::TaskScheduler>();
  const size_t waitingBefore = tasks.waitingCount();
  Ball& single = Drop({-20, 60, 0});
  single.NotificationThroughPoint(CheckPointEnum::Point04, 1);
  EXPECT_EQ(tasks.waitingCount(), waitingBefore);
  std::vector<Ball*> parents;
  for (int i = 0; i < 40; ++i) parents.push_back(&Drop({-19.0f + i, 60, 0}));
  size_t active = ActiveBalls().size();
  for (Ball* parent : parents) parent->NotificationThroughPoint(CheckPointEnum::Point05, 3);
  EXPECT_EQ(ActiveBalls().size(), active + 40) << "the first copies at once";
  EXPECT_EQ(tasks.waitingCount(), waitingBefore + 40);
  for (int frame = 0; frame < 2; ++frame) {
    active = ActiveBalls().size();
    scene->RunFrame(1.0f / 60.0f);
    EXPECT_EQ(ActiveBalls().size(), active + 40) << "frame " << frame;
  }
  EXPECT_EQ(tasks.waitingCount(), waitingBefore);
  scene->RunFrame(1.0f / 60.0f);
  EXPECT_EQ(ActiveBalls().size(), 2 + 40 + 40 * 3u);
}

TEST_F(BallTest, AReleasedParentGoesOnSpawningAndADestroyedOneStops) {
  Ball& parent = Drop({0, 30, 0});
  parent.NotificationThroughPoint(CheckPointEnum::Point05, 5);
  EXPECT_EQ(ActiveBalls().size(), 2u) << "the first copy comes at once";
  pool().ReleaseBall(parent.gameObject());
  scene->RunFrame(1.0f / 60.0f);
  // The parent is the earliest free piece, so the second copy is the parent handed out again.
  EXPECT_TRUE(parent.gameObject().activeSelf());
  EXPECT_EQ(ActiveBalls().size(), 2u);
  scene->RunFrame(1.0f / 60.0f);
  EXPECT_EQ(ActiveBalls().size(), 3u);
  scene->Destroy(parent.gameObject());
  scene->RunFrames(10);
  EXPECT_EQ(ActiveBalls().size(), 2u) << "no copy after the parent is destroyed";
}

}  // namespace
