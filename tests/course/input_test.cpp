// Touch input: what a tap does on the start screen, in play and elsewhere; the first touch; the
// mouse on the desktop build; the rope ray's layer and reach; the finger marker.

#include "course/joint_view.h"
#include "course/pointer_ball_controller.h"
#include "course/system_input_controller.h"
#include "course_test_scene.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/render/camera.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/tumbix_game_manager.h"

using namespace course_test;
using engine::Vec2;

namespace {

// The camera shows 16 units over the 960 pixels of the headless screen: 60 pixels a unit, the
// world origin at the screen's centre (270, 480), y up in the world and down on the screen.
Vec2 ScreenOf(Vec3 world) { return {270.0f + 60.0f * world.x, 480.0f - 60.0f * world.y}; }
Vec3 WorldOf(Vec2 screen) { return {(screen.x - 270.0f) / 60.0f, (480.0f - screen.y) / 60.0f, 0.0f}; }

class InputTest : public CourseTest {
 protected:
  void SetUp() override {
    CourseTest::SetUp();
    GameObject& camera = scene->CreateGameObject("Main Camera");
    camera.SetTag("MainCamera");
    camera.transform().SetPosition({0, 0, -10});
    camera.AddComponent<engine::Camera>().orthographicSize = 8.0f;
    GameObject& marker = scene->CreateGameObject("Marker");
    marker.transform().SetPosition({0, 0, -1});
    pointer = &marker.AddComponent<PointerBallController>();
    input = &scene->CreateGameObject("Input").AddComponent<SystemInputController>();
    input->ballController = pointer;
    rope = &PlaceRope({0, 0, 0});
    // The start screen's buttons move to the bottom corners; its panel covers the screen.
    PlaceButton("Canvas/StartUI/BallUp", {0, 0});
    PlaceButton("Canvas/StartUI/SpeedUp", {1, 0});
    scene->RunFrame(1.0f / 60.0f);
    ASSERT_FALSE(pointer->gameObject().activeSelf()) << "the marker starts hidden";
  }

  void PlaceButton(const char* path, Vec2 corner) {
    auto& rect = scene->Find(path)->AddComponent<engine::RectTransform>();
    rect.SetAnchors(corner, corner);
    rect.pivot = corner;
    rect.sizeDelta = {300, 200};
  }
  Vec2 ButtonPoint() const { return {20, 940}; }  // inside BallUp, bottom left
  Vec2 JointPoint(int k) const { return ScreenOf({-3.0f + k, 0, 0}); }

  engine::ScriptedInput& Script() { return scene->System<engine::ScriptedInput>(); }
  void TapAndPlay(Vec2 point) {
    Script().Tap(Script().nextFrame(), point);
    scene->RunFrames(3);
  }
  bool Cut() const { return !rope->parentAllObj->activeSelf(); }

  PointerBallController* pointer = nullptr;
  SystemInputController* input = nullptr;
  RopeParentController* rope = nullptr;
};

TEST_F(InputTest, TheUIHitTestTellsButtonsFromPanels) {
  EXPECT_EQ(input->IsTapableUIHit({ButtonPoint().x, ButtonPoint().y, 0}), TapableUIEnum::ButtonAndOtherUI);
  EXPECT_EQ(input->IsTapableUIHit({270, 300, 0}), TapableUIEnum::OtherUIOnly);
  scene->Find("Canvas/StartUI")->GetComponent<engine::Image>()->raycastTarget = false;
  EXPECT_EQ(input->IsTapableUIHit({ButtonPoint().x, ButtonPoint().y, 0}), TapableUIEnum::ButtonOnly);
  EXPECT_EQ(input->IsTapableUIHit({270, 300, 0}), TapableUIEnum::None);
}

TEST_F(InputTest, ATapOnAButtonNeitherCutsTheRopeUnderItNorMovesTheMarker) {
  rope->gameObject().transform().SetPosition(WorldOf(ButtonPoint()) + Vec3(1, 0, 0));  // joint 2 under the button
  scene->RunFrame(1.0f / 60.0f);
  Script().Press(Script().nextFrame(), ButtonPoint());
  scene->RunFrames(3);
  EXPECT_FALSE(Cut());
  EXPECT_FALSE(pointer->gameObject().activeSelf());
  EXPECT_EQ(manager().status(), GameStatusEnum::StartUI);
  scene->Find("Canvas/StartUI/BallUp")->SetActive(false);  // the same finger without the button cuts
  scene->RunFrames(1);
  EXPECT_TRUE(Cut());
}

TEST_F(InputTest, ATapOnTheStartPanelStartsPlayAndCutsInTheSameFrame) {
  Script().Press(Script().nextFrame(), JointPoint(3));
  scene->RunFrame(1.0f / 60.0f);
  EXPECT_EQ(manager().status(), GameStatusEnum::InGame);
  EXPECT_TRUE(Cut());
  EXPECT_TRUE(pointer->gameObject().activeSelf());
  EXPECT_NEAR(pointer->transform().position().x, 0.0f, 1e-4f);
  EXPECT_NEAR(pointer->transform().position().y, 0.0f, 1e-4f);
  EXPECT_EQ(pointer->transform().position().z, -1.0f) << "the marker keeps its z";
}

TEST_F(InputTest, ATapOnEmptyScreenCutsButDoesNotStartPlay) {
  scene->Find("Canvas/StartUI")->SetActive(false);
  TapAndPlay(JointPoint(2));
  EXPECT_TRUE(Cut());
  EXPECT_EQ(manager().status(), GameStatusEnum::StartUI);
}

TEST_F(InputTest, TouchesAreIgnoredOutsideTheStartScreenPlayAndTheResult) {
  InGameManager::Instance()->StartGameFailed();  // the fail screen
  ASSERT_EQ(manager().status(), GameStatusEnum::FailUI);
  scene->Find("Canvas/FailUI")->SetActive(false);
  TapAndPlay(JointPoint(3));
  EXPECT_FALSE(Cut());
  EXPECT_FALSE(pointer->gameObject().activeSelf());
}

TEST_F(InputTest, OnlyTheFirstOfTwoTouchesCounts) {
  scene->Find("Canvas/StartUI")->SetActive(false);
  const uint64_t f = Script().nextFrame();
  Script().Press(f, {270, 100}, 0).Press(f, JointPoint(4), 1);
  scene->RunFrames(3);
  EXPECT_FALSE(Cut()) << "the second finger lies on the rope";
  Script().Release(Script().nextFrame(), {270, 100}, 0);
  scene->RunFrames(2);
  EXPECT_TRUE(Cut()) << "once the first finger is gone, the one left is the first";
}

TEST_F(InputTest, OnTheDesktopBuildTheMouseStandsInForTheFingerAndTheMarkerFollowsIt) {
  scene->Find("Canvas/StartUI")->SetActive(false);
  scene->System<engine::Input>().SetDevelopmentBuild(true);
  const uint64_t f = Script().nextFrame();
  Script().Drag(f, {270, 100}, {330, 100}, 2);
  scene->RunFrame(1.0f / 60.0f);
  EXPECT_EQ(input->touchPhase(), engine::TouchPhase::Moved) << "a press is also a hold";
  EXPECT_TRUE(pointer->gameObject().activeSelf());
  scene->RunFrames(2);
  EXPECT_NEAR(pointer->transform().position().x, 1.0f, 1e-4f);
  EXPECT_NEAR(pointer->transform().position().y, 380.0f / 60.0f, 1e-4f);
  scene->RunFrame(1.0f / 60.0f);
  EXPECT_EQ(input->touchPhase(), engine::TouchPhase::Ended);
  EXPECT_FALSE(pointer->gameObject().activeSelf());
  scene->RunFrames(3);
  // A drag across the rope cuts it on the way.
  Script().Drag(Script().nextFrame(), ScreenOf({0, 1, 0}), ScreenOf({0, -1, 0}), 4);
  scene->RunFrames(7);
  EXPECT_TRUE(Cut());
}

TEST_F(InputTest, TheRopeRayMeetsLayerTenOnlyAndNothingBeyondAHundredUnits) {
  scene->Find("Canvas/StartUI")->SetActive(false);
  // Another layer at the same place, with a joint on it: not cut.
  scene->Find("Rope/Intact/joint3")->SetLayer(11);
  scene->RunFrame(1.0f / 60.0f);
  TapAndPlay(JointPoint(3));
  EXPECT_FALSE(Cut());
  // Layer 10 again, but too far from the camera.
  scene->Find("Rope/Intact/joint3")->SetLayer(10);
  rope->gameObject().transform().SetPosition({0, 0, 95});
  scene->RunFrame(1.0f / 60.0f);
  TapAndPlay(JointPoint(3));
  EXPECT_FALSE(Cut());
  rope->gameObject().transform().SetPosition({0, 0, 85});
  scene->RunFrame(1.0f / 60.0f);
  TapAndPlay(JointPoint(3));
  EXPECT_TRUE(Cut());
}

}  // namespace
