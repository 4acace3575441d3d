// The generator's starting batch and the destroy points.

#include "course/destroy_point_view.h"
#include "course/generater_view.h"
#include "course_test_scene.h"
#include "engine/physics/sphere_collider.h"
#include "game/stage_setting.h"

using namespace course_test;

namespace {

class GeneratorTest : public CourseTest {};

TEST_F(GeneratorTest, SevenPiecesAtOffsetsZeroToFourThenZeroOneEachFollowedByItsPause) {
  StageSetting::Instance()->startTumbixNum = 7;
  GameObject& object = scene->CreateGameObject("Generator");
  object.transform().SetPosition({10, 40, 0});
  GeneraterView& generator = object.AddComponent<GeneraterView>();
  // 100 ms at 60 frames a second is 6 frames, the gap checked between pieces below.
  generator.durationMilSec = 100;  // 6 frames
  // A piece that carried bits is handed out again by the generator: it starts without them.
  for (const auto& ball : pool().pooledBalls()) ball->checkPointFlag = CheckPointEnum::Point07;
  const int before = score().TumbixScore();

  std::vector<Vec3> drops;
  std::vector<uint64_t> frames;
  std::vector<Ball*> seen;
  // Notes each piece once, in the frame it first shows up as active. It has to run after every
  // frame: a frame later the piece would have begun to fall and its offset would no longer match
  // exactly.
  auto collect = [&] {
    for (Ball* ball : ActiveBalls()) {
      if (std::find(seen.begin(), seen.end(), ball) != seen.end()) continue;
      seen.push_back(ball);
      drops.push_back(ball->transform().position() - object.transform().position());
      frames.push_back(scene->time().frameCount);
      EXPECT_EQ(ball->checkPointFlag, CheckPointEnum::None);
      EXPECT_FALSE(ball->IsRuby());
    }
  };
  engine::Task<void> batch = generator.GenerateBall();
  // Collects before any frame runs, so that a piece handed out within the call itself is read
  // where it was placed.
  collect();
  // The frame limit ends the loop if the batch never finishes.
  while (!batch.IsDone() && scene->time().frameCount < 1000) {
    scene->RunFrame(1.0f / 60.0f);
    collect();
  }
  // Five offsets are used in turn, so the sixth and seventh pieces repeat the first two.
  const std::vector<Vec3> expected = {{0, -1, 0}, {-1, -1, 0}, {1, -1, 0}, {-1, 0, 0}, {1, -1, 0}, {0, -1, 0}, {-1, -1, 0}};
  EXPECT_EQ(drops, expected);
  for (size_t i = 1; i < frames.size(); ++i) EXPECT_EQ(frames[i] - frames[i - 1], 6u) << "pause before piece " << i;
  EXPECT_EQ(scene->time().frameCount - frames.back(), 6u) << "the last pause belongs to the batch";
  EXPECT_EQ(score().TumbixScore(), before + 7);
}

class DestroyPointTest : public CourseTest {
 protected:
  void SetUp() override {
    CourseTest::SetUp();
    // The trigger spans y -1 to 1 and x -3 to 3, below all the bodies dropped in the test.
    Block("Destroy", {0, 0, 0}, {6, 2, 1}, true).AddComponent<DestroyPointView>();
  }
};

TEST_F(DestroyPointTest, APieceLowersItsOwnCounterAndGoesBackAnythingElsePassesThrough) {
  // Set apart so that each counter shows its own change: the normal piece takes 5 to 4, the first
  // ruby 1 to 0. The second ruby must neither push its counter below 0 nor lower the other one.
  score().SetTumbixScore(5);
  score().SetRubyScore(1);
  Ball& normal = Drop({-1, 2, 0});
  Ball& ruby = Drop({1, 2, 0}, true);
  Ball& second = Drop({1, 4, 0}, true);  // the ruby count is already 0 when it arrives
  GameObject& crate = scene->CreateGameObject("Crate");
  crate.transform().SetPosition({0, 3, 0});
  crate.AddComponent<engine::RigidBody>();
  crate.AddComponent<engine::SphereCollider>().SetRadius(0.25f);
  scene->RunFrames(60);
  EXPECT_FALSE(normal.gameObject().activeSelf());
  EXPECT_FALSE(ruby.gameObject().activeSelf());
  EXPECT_FALSE(second.gameObject().activeSelf());
  EXPECT_EQ(score().TumbixScore(), 4);
  EXPECT_EQ(score().RubyScore(), 0);
  EXPECT_TRUE(crate.activeSelf());
  // The crate's radius is 0.25, so below -1.5 it has wholly left the trigger, whose lower edge is
  // at -1.
  EXPECT_LT(crate.transform().position().y, -1.5f) << "an untagged body falls through";
}

}  // namespace
