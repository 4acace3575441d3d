// The pool: hand-outs and their kinds, growth, release, and stage after stage of pieces.

#include "course_test_scene.h"
#include "game/tumbix_game_manager.h"

using namespace course_test;

namespace {

class BallPoolTest : public CourseTest {};

TEST_F(BallPoolTest, EveryTenthHandOutWithoutAKindIsARubyAForcedOneLetsItsTurnPass) {
  pool().rubyRate = 10;
  const int start = pool().instanceCount();
  std::vector<int> rubies;
  for (int i = 1; i <= 40; ++i) {
    const int count = start + i;
    const bool forced = count == 20;
    Ball* ball = pool().GetBall({0, 100, 0}, false, forced);
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(pool().instanceCount(), count) << "every call counts";
    if (ball->IsRuby()) rubies.push_back(count);
    EXPECT_EQ(ball->meshRenderer()->material(), ball->IsRuby() ? ball->rubyMaterial() : ball->ballMaterial());
  }
  std::vector<int> expected;
  for (int count = start + 1; count <= start + 40; ++count) {
    if (count % 10 == 0 && count != 20) expected.push_back(count);
  }
  EXPECT_EQ(rubies, expected);

  pool().rubyRate = 1;
  EXPECT_TRUE(pool().GetBall({0, 100, 0}, false, false)->IsRuby());
  EXPECT_FALSE(pool().GetBall({0, 100, 0}, false, true)->IsRuby());
  EXPECT_TRUE(pool().GetBall({0, 100, 0}, true, true)->IsRuby());
}

TEST_F(BallPoolTest, HandsOutTheEarliestFreePieceAndGrowsByOneWhenAllAreInPlay) {
  const size_t size = pool().pooledBalls().size();
  ASSERT_EQ(size, 4u);
  std::vector<Ball*> out;
  for (size_t i = 0; i < size; ++i) out.push_back(pool().GetBall({float(i), 50, 0}, false, true));
  for (size_t i = 0; i < size; ++i) EXPECT_EQ(out[i], pool().pooledBalls()[i]);

  Ball* grown = pool().GetBall({7, 60, 0}, false, true);
  ASSERT_EQ(pool().pooledBalls().size(), size + 1);
  EXPECT_EQ(grown, pool().pooledBalls().back());
  EXPECT_TRUE(grown->gameObject().activeSelf());
  EXPECT_EQ(grown->transform().position(), Vec3(7, 60, 0));

  pool().ReleaseBall(out[2]->gameObject());
  pool().ReleaseBall(out[1]->gameObject());
  EXPECT_EQ(pool().GetBall({0, 50, 0}, false, true), out[1]);
  EXPECT_EQ(pool().GetBall({0, 50, 0}, false, true), out[2]);

  for (const auto& ball : pool().pooledBalls()) {
    EXPECT_FALSE(pool().IsBallAllRelease());
    pool().ReleaseBall(ball->gameObject());
  }
  EXPECT_TRUE(pool().IsBallAllRelease());
}

// A piece destroyed by anything but the pool, pooled or in play, leaves its entry empty at once:
// it is never handed out again, and the list outlives its memory (ASan checks).
TEST_F(BallPoolTest, APieceDestroyedElsewhereLeavesTheListAtOnce) {
  Ball* inPlay = pool().GetBall({0, 50, 0}, false, true);
  Ball* pooled = pool().pooledBalls()[1];
  scene->Destroy(inPlay->gameObject());
  scene->Destroy(pooled->gameObject());
  EXPECT_EQ(pool().pooledBalls()[0], nullptr);
  EXPECT_EQ(pool().pooledBalls()[1], nullptr);
  EXPECT_EQ(pool().GetBall({1, 50, 0}, false, true), pool().pooledBalls()[2]);
  scene->RunFrame(1.0f / 60.0f);
  EXPECT_EQ(pool().GetBall({2, 50, 0}, false, true), pool().pooledBalls()[3]);
  pool().ResetAllBall();
  EXPECT_TRUE(pool().IsBallAllRelease());
}

TEST_F(BallPoolTest, ARubyTakenBackIsNormalAgainWithoutBitsAndComesBackWhereAsked) {
  Ball* ruby = pool().GetBall({0, 50, 0}, true, false);
  ruby->AddFlag(CheckPointEnum::Point02 | CheckPointEnum::Point04);
  pool().ReleaseBall(ruby->gameObject());
  EXPECT_FALSE(ruby->gameObject().activeSelf());
  EXPECT_FALSE(ruby->IsRuby());
  EXPECT_EQ(ruby->checkPointFlag, CheckPointEnum::None);
  EXPECT_EQ(ruby->meshRenderer()->material(), ruby->ballMaterial());

  Ball* again = pool().GetBall({3, 40, 0}, false, true);
  EXPECT_EQ(again, ruby);
  EXPECT_EQ(again->transform().position(), Vec3(3, 40, 0));
  EXPECT_EQ(again->transform().rotation(), engine::IdentityRotation());
}

TEST_F(BallPoolTest, WithoutPiecesAheadTheFirstHandOutClonesOneWhereAsked) {
  pool().InitialCount = 0;
  pool().Initialize();
  EXPECT_TRUE(pool().pooledBalls().empty());
  EXPECT_TRUE(pool().IsBallAllRelease());
  Ball* ball = pool().GetBall({2, 30, 0}, false, false);
  ASSERT_NE(ball, nullptr);
  ASSERT_EQ(pool().pooledBalls().size(), 1u);
  EXPECT_TRUE(ball->gameObject().activeSelf());
  EXPECT_EQ(ball->transform().position(), Vec3(2, 30, 0));
}

TEST_F(BallPoolTest, ResetAllBallTakesEveryPieceBack) {
  for (int i = 0; i < 6; ++i) pool().GetBall({float(i), 30, 0}, true, false);
  pool().ResetAllBall();
  EXPECT_TRUE(pool().IsBallAllRelease());
  for (const auto& ball : pool().pooledBalls()) EXPECT_FALSE(ball->IsRuby());
}

// A piece is one heap block (its object and every component); taken back and handed out again it
// stays that block, and a new list frees the old pieces' blocks (with pieces in play, falling).
TEST_F(BallPoolTest, APieceIsOneBlockThatPlayKeepsAndANewListFrees) {
  const auto expectOneBlock = [](const engine::GameObject& object) {
    EXPECT_GT(object.blockSize(), sizeof(engine::GameObject));
    ASSERT_GE(object.components().size(), 5u);
    for (engine::Component* c : object.components()) EXPECT_TRUE(object.InBlock(c)) << c->TypeName();
  };
  Ball* first = pool().GetBall({0, 40, 0}, false, true);
  expectOneBlock(first->gameObject());
  XRange(first->transform(), 20);
  pool().ReleaseBall(first->gameObject());
  scene->RunFrame(1.0f / 60.0f);
  Ball* again = pool().GetBall({1, 40, 0}, false, true);
  ASSERT_EQ(again, first);
  XRange(again->transform(), 20);
  EXPECT_LT(again->transform().position().y, 40.0f) << "the reused piece falls";

  const std::vector<engine::Ref<Ball>> old(pool().pooledBalls().begin(), pool().pooledBalls().end());
  pool().Initialize();
  for (int i = 0; i < 3; ++i) pool().GetBall({float(i), 40, 0}, false, true);
  XRange(pool().pooledBalls().front()->transform(), 20);
  for (const auto& ball : old) EXPECT_EQ(ball, nullptr);
  for (const auto& ball : pool().pooledBalls()) expectOneBlock(ball->gameObject());
}

// Every stage load gives the pool a new list; the pieces of the old one, in play or not, must
// not stay behind in the scene.
TEST_F(BallPoolTest, FiftyStageLoadsLeaveTheSceneAsItWas) {
  auto reload = [&] {
    for (int i = 0; i < 12; ++i) pool().GetBall({float(i % 5), 40, 0}, false, false);  // some in play
    manager().RestartStage();
    return RunUntilStatus(GameStatusEnum::StartUI);
  };
  ASSERT_TRUE(reload());
  const size_t objects = scene->objectCount();
  const size_t pieces = pool().pooledBalls().size();
  for (int stage = 0; stage < 50; ++stage) ASSERT_TRUE(reload()) << "stage " << stage;
  EXPECT_EQ(scene->objectCount(), objects);
  EXPECT_EQ(pool().pooledBalls().size(), pieces);
  EXPECT_EQ(scene->FindGameObjectsWithTag("Ball").size(), 2u) << "only the new stage's starting batch is in play";
}

// The pieces keep a plain pointer to their pool: once the pool is gone they must not reach it
// when they are switched off or destroyed later (ASan checks the memory).
TEST_F(BallPoolTest, PiecesOutliveTheirPool) {
  std::vector<engine::Ref<GameObject>> pieces;
  for (int i = 0; i < 3; ++i) pieces.emplace_back(&pool().GetBall({float(i), 30, 0}, false, false)->gameObject());
  scene->Destroy(scene->Find("BallPool"));
  scene->RunFrames(2);  // the pool's memory is freed at the end of the first
  for (const auto& piece : pieces) {
    ASSERT_NE(piece, nullptr);
    piece->SetActive(false);
  }
  scene->Destroy(pieces[0].Get());
  scene->RunFrames(1);
  EXPECT_EQ(pieces[0], nullptr);
  EXPECT_NE(pieces[1], nullptr);
}

}  // namespace
