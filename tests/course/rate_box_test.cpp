// Rate boxes (Up, Minus, None), their labels, pulse and slide, the Minus box's watch, and the
// sliding triangle block.

#include <algorithm>
#include <tuple>

#include "bottle/bottle_controller.h"
#include "bottle/bottle_view.h"
#include "course/triangle_block_view.h"
#include "course_test_scene.h"
#include "engine/input/screen.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/camera.h"
#include "engine/ui/font.h"
#include "game/stage_setting.h"
#include "game/tumbix_game_manager.h"

using namespace course_test;

namespace {

class RateBoxTest : public CourseTest {
 protected:
  // A bottle for the in-game manager, which asks it whether any piece has entered. Its own entry
  // window stays open for the length of a test.
  BottleController& Bottle() {
    StageSetting::Instance()->tumbixBottleData.tumbixEnterCloseDuration = 1000.0f;
    GameObject& object = scene->CreateGameObject("Bottle");
    auto& controller = object.AddComponent<BottleController>();
    controller.bottleView = &object.AddComponent<BottleView>();
    inGame().bottleController = &controller;
    return controller;
  }
  // An Up box of rate 1 sliding between x = -1 and 1.
  RateUpBoxView& SlidingBox() {
    RateUpBoxView& box = RateBox("Slide", {0, 0, 0}, {2, 1, 1}, RateBoxKindEnum::Up, 1, CheckPointEnum::Point01);
    box.isMove = true;
    box.moveSpeed = 0.05f;
    box.leftMax = -1.0f;
    box.rightMax = 1.0f;
    return box;
  }
};

TEST_F(RateBoxTest, LabelsReadTheKindAndTheRate) {
  EXPECT_EQ(RateBox("Up", {0, 90, 0}, {1, 1, 1}, RateBoxKindEnum::Up, 3, CheckPointEnum::Point01).rateNumText->text, "x 3");
  EXPECT_EQ(RateBox("None", {3, 90, 0}, {1, 1, 1}, RateBoxKindEnum::None, 2, CheckPointEnum::Point01).rateNumText->text, "x 2");
  EXPECT_EQ(RateBox("Minus", {6, 90, 0}, {1, 1, 1}, RateBoxKindEnum::Minus, 4, CheckPointEnum::Point01).rateNumText->text, "- 4");
}

TEST_F(RateBoxTest, AMinusBoxOfThreeSwallowsPiecesHidesItsPartOnTheThirdAndCountsNeverGoBelowZero) {
  Bottle();
  RateUpBoxView& box = RateBox("Minus", {0, 0, 0}, {6, 2, 1}, RateBoxKindEnum::Minus, 3, CheckPointEnum::Point01);
  score().SetTumbixScore(1);
  score().SetRubyScore(1);
  // One after another: a normal piece, a ruby, then a normal piece when the count is already 0.
  std::vector<Ball*> balls = {&Drop({0, 2, 0}), &Drop({0, 4, 0}, true), &Drop({0, 6, 0})};
  std::vector<std::string> labels = {box.rateNumText->text};
  for (int frame = 0; frame < 120; ++frame) {
    scene->RunFrame(1.0f / 60.0f);
    if (labels.back() != box.rateNumText->text) labels.push_back(box.rateNumText->text);
    if (box.rate() > 0) {
      EXPECT_TRUE(box.gameObject().activeSelf()) << "shown until the last piece";
    }
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"- 3", "- 2", "- 1", "- 0"}));
  EXPECT_EQ(box.rate(), 0);
  EXPECT_FALSE(box.gameObject().activeSelf());
  for (Ball* ball : balls) EXPECT_FALSE(ball->gameObject().activeSelf());
  EXPECT_EQ(score().TumbixScore(), 0);
  EXPECT_EQ(score().RubyScore(), 0);
  EXPECT_TRUE(box.isInMinus());
}

// A box knows each entering piece by its Ball wherever its object holds it: pieces of another
// make (their Ball at another place in the list) come between the pool's.
TEST_F(RateBoxTest, BoxesKnowPiecesWhoseBallSitsElsewhere) {
  Bottle();
  for (const RateBoxKindEnum kind : {RateBoxKindEnum::Up, RateBoxKindEnum::Minus}) {
    const float x = kind == RateBoxKindEnum::Up ? -20.0f : 20.0f;
    RateBox(kind == RateBoxKindEnum::Up ? "Up" : "Minus", {x, 0, 0}, {6, 2, 1}, kind, 9, CheckPointEnum::Point02);
    const auto handMade = [&](float y) -> Ball& {
      GameObject& o = scene->CreateGameObject("HandMade");
      o.SetTag("Ball");
      o.transform().SetPosition({x + 1, y, 0});
      o.AddComponent<engine::SphereCollider>().SetRadius(0.25f);
      o.AddComponent<engine::RigidBody>();
      o.AddComponent<engine::MeshRenderer>();
      return o.AddComponent<Ball>();
    };
    std::vector<Ball*> pieces = {&Drop({x - 1, 2, 0}), &handMade(3), &Drop({x - 1, 4, 0}), &handMade(5)};
    scene->RunFrames(90);
    for (size_t i = 0; i < pieces.size(); ++i) {
      if (kind == RateBoxKindEnum::Up) {
        EXPECT_TRUE(HasAnyBit(pieces[i]->checkPointFlag, CheckPointEnum::Point02)) << i;
      } else {
        EXPECT_FALSE(pieces[i]->gameObject().activeSelf()) << i;
      }
    }
  }
}

// The first piece a Minus box swallows starts its watch; when it ends (ten seconds of game time
// by default) the stage fails only if no piece has entered the bottle and none is in play.
class MinusWatchTest : public RateBoxTest, public testing::WithParamInterface<std::tuple<bool, bool>> {};

TEST_P(MinusWatchTest, FailsOnlyWhenNothingReachedTheBottleAndNothingIsInPlay) {
  const auto [enteredBottle, pieceInPlay] = GetParam();
  BottleController& bottle = Bottle();
  RateUpBoxView& box = RateBox("Minus", {0, 0, 0}, {6, 2, 1}, RateBoxKindEnum::Minus, 5, CheckPointEnum::Point01);
  Drop({0, 2, 0});
  ASSERT_TRUE(scene->RunUntil([&] { return box.isInMinus(); }, 60));
  if (enteredBottle) bottle.InsertTumbixOrRuby(false);
  if (pieceInPlay) Drop({20, 50, 0});
  scene->RunFrames(597);
  EXPECT_EQ(manager().status(), GameStatusEnum::StartUI);
  scene->RunFrames(4);
  EXPECT_EQ(manager().status(), !enteredBottle && !pieceInPlay ? GameStatusEnum::FailUI : GameStatusEnum::StartUI);
}

INSTANTIATE_TEST_SUITE_P(BottleAndPlay, MinusWatchTest, testing::Combine(testing::Bool(), testing::Bool()));

TEST_F(RateBoxTest, AnUpBoxsPulseIsNotRestartedByASecondPieceAndSnapsBack) {
  RateUpBoxView& box = RateBox("Up", {0, 0, 0}, {6, 2, 1}, RateBoxKindEnum::Up, 0, CheckPointEnum::Point01);
  engine::Transform& label = box.rateNumText->transform();
  Drop({-1, 1.5f, 0});
  ASSERT_TRUE(scene->RunUntil([&] { return box.isTextScaleUp(); }, 30));
  scene->RunFrames(3);
  const float grown = label.localScale().x;
  EXPECT_GT(grown, 1.2f);
  Drop({1, 1, 0});  // enters during the pulse
  scene->RunFrames(3);
  EXPECT_GT(label.localScale().x, grown) << "the pulse runs on";
  ASSERT_TRUE(scene->RunUntil([&] { return !box.isTextScaleUp(); }, 10));
  EXPECT_EQ(label.localScale(), Vec3(1.0f));
}

// The glyphs of every size the pulse draws the label at are rasterised when the box is set up.
TEST_F(RateBoxTest, AnUpBoxsLabelPulsesWithoutRasterisingGlyphsInPlay) {
  scene->System<engine::Screen>().SetSize(540, 960);
  GameObject& eye = scene->CreateGameObject("Main Camera");
  eye.SetTag("MainCamera");
  eye.transform().SetPosition({0, 0, -10});
  eye.AddComponent<engine::Camera>().orthographicSize = 6;
  RateUpBoxView& box = RateBox("Up", {0, 0, 0}, {6, 2, 1}, RateBoxKindEnum::Up, 7, CheckPointEnum::Point01);
  const engine::WorldText& label = *box.rateNumText;
  const float atRest = label.textBounds().height;
  ASSERT_GT(atRest, 0.0f) << "the camera sees the label";
  const engine::Font::AtlasMemory before = engine::Font::Get()->atlasMemory();
  Drop({0, 1.5f, 0});
  ASSERT_TRUE(scene->RunUntil([&] { return box.isTextScaleUp(); }, 30));
  float largest = 0.0f;
  for (int frame = 0; frame < 20 && box.isTextScaleUp(); ++frame) {
    largest = std::max(largest, label.textBounds().height);
    scene->RunFrame(1.0f / 60.0f);
  }
  EXPECT_FALSE(box.isTextScaleUp());
  EXPECT_GT(largest, 1.8f * atRest) << "the label was drawn through the pulse";
  const engine::Font::AtlasMemory after = engine::Font::Get()->atlasMemory();
  EXPECT_EQ(std::tie(after.sizes, after.pages, after.bytes), std::tie(before.sizes, before.pages, before.bytes));
}

TEST_F(RateBoxTest, ASlidingBoxTurnsAtItsBoundsEasesItsStepAndStopsAtTheFirstPiece) {
  RateUpBoxView& box = SlidingBox();
  engine::Transform& t = box.gameObject().transform();
  // First step: factor 0.8 at the start of the easing cycle, moving right.
  scene->RunFrame(1.0f / 60.0f);
  EXPECT_NEAR(t.position().x, 0.8f * (1.0f / 60.0f + 0.05f), 1e-5f);
  const auto [lowest, highest] = XRange(t, 300);
  EXPECT_GE(highest, 1.0f);
  EXPECT_LT(highest, 1.2f);
  EXPECT_LE(lowest, -1.0f);
  EXPECT_GT(lowest, -1.2f);

  Drop({t.position().x, 1.5f, 0});
  ASSERT_TRUE(scene->RunUntil([&] { return !box.isMove; }, 60));
  const float stopped = t.position().x;
  scene->RunFrames(30);
  EXPECT_EQ(t.position().x, stopped);
}

TEST_F(RateBoxTest, NothingSlidesWhileTouchingIsNotAllowed) {
  RateUpBoxView& box = SlidingBox();
  GameObject& block = scene->CreateGameObject("Triangle");
  TriangleBlockView& triangle = block.AddComponent<TriangleBlockView>();
  triangle.isMove = true;
  triangle.moveSpeed = 0.1f;
  triangle.leftMax = -2.0f;
  triangle.rightMax = 2.0f;
  scene->RunFrame(1.0f / 60.0f);
  EXPECT_NEAR(block.transform().position().x, 1.0f / 60.0f + 0.1f, 1e-5f);

  inGame().StartGameFailed();  // status FailUI
  const float boxAt = box.gameObject().transform().position().x;
  const float blockAt = block.transform().position().x;
  scene->RunFrames(20);
  EXPECT_EQ(box.gameObject().transform().position().x, boxAt);
  EXPECT_EQ(block.transform().position().x, blockAt);
}

TEST_F(RateBoxTest, ATriangleBlockTurnsAtItsBoundsAndPushesPieces) {
  GameObject& block = Block("Triangle", {0, 0, 0}, {2, 0.5f, 1});
  TriangleBlockView& triangle = block.AddComponent<TriangleBlockView>();
  triangle.isMove = true;
  triangle.moveSpeed = 0.05f;
  triangle.leftMax = -3.0f;
  triangle.rightMax = 3.0f;
  Ball& ball = Drop({0, 0.6f, 0});
  const auto [lowest, highest] = XRange(block.transform(), 200);
  EXPECT_GE(highest, 3.0f);
  EXPECT_LE(lowest, -3.0f);
  EXPECT_GT(std::abs(ball.transform().position().x), 0.5f) << "the piece was carried or pushed";
}

}  // namespace
