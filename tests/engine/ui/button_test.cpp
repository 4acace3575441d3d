/*
 * Checks that buttons turn presses and releases into clicks, with pointer events scripted for
 * given frames and then played by running the scene. A click needs a press and a release on the
 * same button; sliding off, covering, disabling, hiding or destroying the button, or cancelling
 * the touch, prevents it. The ButtonTest cases run twice, once with the mouse of a development
 * build and once with touch, and must give the same results.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_event_system.h"
#include "ui_test_scene.h"

using namespace engine;

namespace {

// A 200 x 100 unit button in the middle of a 540 x 960 screen: x 220..320, y 455..505.
class ButtonTest : public ::testing::TestWithParam<bool> {
 protected:
  ButtonTest() {
    input.SetDevelopmentBuild(GetParam());
    ui.Panel("Background", ui_test::Stretch());
    buttonObject = &ui.Panel("Button", {.size = {200, 100}}, nullptr, "UITapable");
    button = &buttonObject->AddComponent<Button>();
    // The label covers the whole button as its child, so a pointer that lands on the text must
    // still reach the Button above it in the tree.
    ui.Element("Label", ui_test::Stretch(), buttonObject).AddComponent<Text>().text = "OK";
    connection = button->onClick.Connect([this] { ++clicks; });
  }

  void Run(int frames) { ui.scene.RunFrames(frames); }

  ui_test::UITestScene ui;
  Input& input = ui.scene.System<Input>();
  ScriptedInput& script = ui.scene.System<ScriptedInput>();
  GameObject* buttonObject = nullptr;
  Button* button = nullptr;
  Event<>::Connection connection;
  int clicks = 0;
};

// Screen positions in pixels: the button's 200 x 100 units cover 100 x 50 pixels here. The label
// point is 5 pixels inside two of the edges, and the last point lies 120 pixels to the left of the
// button.
const Vec2 kOnButton{270, 480};
const Vec2 kOnLabelEdge{225, 460};
const Vec2 kBesideButton{100, 480};

}  // namespace

TEST_P(ButtonTest, PressAndReleaseOnTheButtonClickOnce) {
  const uint64_t f = script.nextFrame();
  script.Press(f, kOnButton);
  Run(1);
  EXPECT_TRUE(button->isPressed());
  EXPECT_EQ(clicks, 0);  // the click comes with the release
  script.Release(script.nextFrame(), kOnLabelEdge);  // the label is part of the button
  Run(1);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(button->isPressed());
  Run(3);
  EXPECT_EQ(clicks, 1);
}

TEST_P(ButtonTest, ReleaseElsewhereOrPressElsewhereDoesNotClick) {
  const uint64_t f = script.nextFrame();
  script.Drag(f, kOnButton, kBesideButton, 3);   // slid off before letting go
  // Frame f + 6 leaves room for the first 3-step drag to finish, so the two gestures stay
  // separate.
  script.Drag(f + 6, kBesideButton, kOnButton, 3);  // slid onto it
  Run(12);
  EXPECT_EQ(clicks, 0);
  script.Drag(script.nextFrame(), kOnButton, kOnLabelEdge, 2);  // moving about on it is fine
  Run(4);
  EXPECT_EQ(clicks, 1);
}

TEST_P(ButtonTest, APanelInFrontTakesThePress) {
  ui.Panel("Cover", ui_test::Stretch());
  // The cover has no Button of its own, yet it hides the one behind: the front graphic takes the
  // hit.
  EXPECT_EQ(ui.scene.System<UIEventSystem>().ButtonAt(kOnButton), nullptr);
  script.Tap(script.nextFrame(), kOnButton);
  Run(3);
  EXPECT_EQ(clicks, 0);
  ui.scene.Find("Canvas/Cover")->GetComponent<Image>()->raycastTarget = false;  // now it lets taps through
  script.Tap(script.nextFrame(), kOnButton);
  Run(3);
  EXPECT_EQ(clicks, 1);
}

TEST_P(ButtonTest, NonInteractableOrHiddenButtonsDoNotClick) {
  button->interactable = false;
  script.Tap(script.nextFrame(), kOnButton);
  Run(3);
  EXPECT_EQ(clicks, 0);
  // A direct click is refused under the same conditions as a tap: when the button is not
  // interactable, and further down when it is hidden.
  EXPECT_FALSE(button->Click());
  EXPECT_EQ(button->tint(), button->disabledColor);

  button->interactable = true;
  EXPECT_TRUE(button->Click());  // scripts click it directly
  EXPECT_EQ(clicks, 1);
  buttonObject->SetActive(false);
  EXPECT_FALSE(button->Click());
  script.Tap(script.nextFrame(), kOnButton);
  Run(3);
  EXPECT_EQ(clicks, 1);
}

TEST_P(ButtonTest, ButtonDestroyedWhilePressedIsForgotten) {
  script.Press(script.nextFrame(), kOnButton);
  Run(1);
  // The press is still held when the object goes, so the release comes for a button that no longer
  // exists.
  ui.scene.Destroy(*buttonObject);
  script.Release(script.nextFrame(), kOnButton);
  Run(2);
  EXPECT_EQ(clicks, 0);
}

INSTANTIATE_TEST_SUITE_P(MouseAndTouch, ButtonTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "DevelopmentBuildMouse" : "Touch"; });

TEST(ButtonTouchTest, CanceledTouchDoesNotClickAndEachFingerPressesOnItsOwn) {
  ui_test::UITestScene ui;
  GameObject& left = ui.Panel("Left", {.size = {200, 100}, .position = {-300, 0}});
  GameObject& right = ui.Panel("Right", {.size = {200, 100}, .position = {300, 0}});
  int leftClicks = 0, rightClicks = 0;
  auto c1 = left.AddComponent<Button>().onClick.Connect([&] { ++leftClicks; });
  auto c2 = right.AddComponent<Button>().onClick.Connect([&] { ++rightClicks; });
  auto& script = ui.scene.System<ScriptedInput>();
  const uint64_t f = script.nextFrame();
  // Left at x 70..170, right at x 370..470 (y 455..505).
  script.Press(f, {120, 480}, 0).Press(f + 1, {420, 480}, 1).Release(f + 2, {120, 480}, 0).Cancel(f + 3, 1);
  // Both fingers are down from f + 1 until f + 2; lifting finger 0 clicks Left alone, and the
  // cancel of finger 1 ends Right's press without a click.
  ui.scene.RunFrames(5);
  EXPECT_EQ(leftClicks, 1);
  EXPECT_EQ(rightClicks, 0);
  EXPECT_FALSE(right.GetComponent<Button>()->isPressed());
}

TEST(ButtonTintTest, PressedButtonsDrawTinted) {
  ui_test::UITestScene ui;
  GameObject& o = ui.Panel("Button", {.size = {200, 100}});
  auto& button = o.AddComponent<Button>();
  std::vector<UIQuad> quads = ui.Quads();
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_EQ(quads[0].color, Color::White());
  auto& script = ui.scene.System<ScriptedInput>();
  script.Press(script.nextFrame(), {270, 480});
  ui.scene.RunFrame(1.0f / 60.0f);
  quads = ui.Quads();
  // The panel draws white at rest, so the pressed quad can be compared with pressedColor directly.
  EXPECT_EQ(quads[0].color, button.pressedColor);
}
