#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/rect_mask.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_raycast.h"
#include "ui_test_scene.h"

using namespace engine;

namespace {

// Background (full screen), Panel (centre, 600 x 600) holding ButtonA with its Label and
// ButtonB overlapping A's right part; a second canvas in front with a Badge at the top right.
// At 540 x 960: Panel is x 120..420, y 330..630; A is x 145..295 and B x 245..395, both y 430..530.
class UIRaycastTest : public ::testing::Test {
 protected:
  UIRaycastTest() {
    ui.Panel("Background", ui_test::Stretch());
    GameObject& panel = ui.Panel("Panel", {.size = {600, 600}});
    GameObject& a = ui.Panel("ButtonA", {.size = {300, 200}, .position = {-100, 0}}, &panel, "UITapable");
    GameObject& label = ui.Element("Label", ui_test::Stretch(), &a);
    label.AddComponent<Text>().text = "A";
    ui.Panel("ButtonB", {.size = {300, 200}, .position = {100, 0}}, &panel, "UITapable");

    GameObject& overlay = ui.scene.CreateGameObject("Overlay");
    overlay.AddComponent<Canvas>().sortingOrder = 10;
    ui.Panel("Badge", {.anchorMin = {1, 1}, .anchorMax = {1, 1}, .pivot = {1, 1}, .size = {200, 200}}, &overlay);
  }

  std::vector<std::string> NamesAt(Vec2 point) {
    std::vector<std::string> names;
    for (const UIRaycastResult& r : UIRaycast(ui.scene, point)) names.push_back(r.gameObject->name());
    return names;
  }

  ui_test::UITestScene ui;
};

using Names = std::vector<std::string>;

// The course input's test of a tap: button hits are the results tagged "UITapable".
enum class Tapable { None, ButtonOnly, OtherUIOnly, ButtonAndOtherUI };
Tapable Classify(const std::vector<UIRaycastResult>& hits) {
  bool button = false, other = false;
  for (const UIRaycastResult& r : hits) (r.gameObject->CompareTag("UITapable") ? button : other) = true;
  return button && other ? Tapable::ButtonAndOtherUI : button ? Tapable::ButtonOnly : other ? Tapable::OtherUIOnly : Tapable::None;
}

}  // namespace

TEST_F(UIRaycastTest, EveryTargetUnderThePointFrontToBack) {
  struct Case {
    Vec2 point;
    Names hits;
  };
  const std::vector<Case> cases = {
      {{270, 480}, {"ButtonB", "Label", "ButtonA", "Panel", "Background"}},  // where A and B overlap: B is the later sibling
      {{160, 480}, {"Label", "ButtonA", "Panel", "Background"}},
      {{380, 480}, {"ButtonB", "Panel", "Background"}},
      {{130, 340}, {"Panel", "Background"}},
      {{20, 20}, {"Background"}},
      {{500, 50}, {"Badge", "Background"}},  // the overlay canvas sorts in front
      {{-5, 20}, {}},                         // off the screen
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NamesAt(c.point), c.hits) << c.point.x << ", " << c.point.y;
  }
}

TEST_F(UIRaycastTest, ResultsCarryTheObjectSoTagsTellButtonsFromPanels) {
  const std::vector<UIRaycastResult> hits = UIRaycast(ui.scene, {270, 480});
  ASSERT_FALSE(hits.empty());
  EXPECT_EQ(hits[0].gameObject->tag(), "UITapable");
  EXPECT_EQ(hits[0].canvas, ui.canvas);
  EXPECT_EQ(hits[0].screenRect, (ScreenRect{245, 430, 150, 100}));
  EXPECT_EQ(Classify(hits), Tapable::ButtonAndOtherUI);

  ui.scene.Find("Canvas/Background")->SetActive(false);
  ui.scene.Find("Canvas/Panel")->GetComponent<Image>()->raycastTarget = false;
  ui.scene.Find("Canvas/Panel/ButtonA/Label")->GetComponent<Text>()->raycastTarget = false;
  EXPECT_EQ(Classify(UIRaycast(ui.scene, {270, 480})), Tapable::ButtonOnly);
  EXPECT_EQ(Classify(UIRaycast(ui.scene, {130, 340})), Tapable::None);
  ui.scene.Find("Canvas/Background")->SetActive(true);
  EXPECT_EQ(Classify(UIRaycast(ui.scene, {130, 340})), Tapable::OtherUIOnly);
}

TEST_F(UIRaycastTest, InactiveDisabledAndNonTargetElementsAreSkipped) {
  ui.scene.Find("Canvas/Panel/ButtonB")->SetActive(false);
  ui.scene.Find("Canvas/Panel/ButtonA")->GetComponent<Image>()->SetEnabled(false);
  EXPECT_EQ(NamesAt({270, 480}), (Names{"Label", "Panel", "Background"}));
  ui.scene.Find("Canvas/Panel")->SetActive(false);  // takes its children along
  EXPECT_EQ(NamesAt({270, 480}), (Names{"Background"}));
  ui.canvas->SetEnabled(false);
  EXPECT_EQ(NamesAt({270, 480}), Names{});
  EXPECT_EQ(NamesAt({500, 50}), (Names{"Badge"}));
}

TEST_F(UIRaycastTest, TransparentImagesStillTakeTheRay) {
  // A see-through cover blocks taps as long as it is shown (the fade cover is hidden when clear).
  GameObject& cover = ui.Panel("Cover", ui_test::Stretch());
  cover.GetComponent<Image>()->SetAlpha(0.0f);
  EXPECT_EQ(NamesAt({20, 20}), (Names{"Cover", "Background"}));
}

TEST_F(UIRaycastTest, MaskedContentIsHitOnlyInsideTheMask) {
  // A viewport 200 units tall in the lower half, its content 1000 units tall hanging below its top.
  GameObject& viewport = ui.Element("Viewport", {.anchorMin = {0, 0}, .anchorMax = {1, 0}, .pivot = {0.5f, 0}, .size = {0, 200}, .position = {0, 100}});
  viewport.AddComponent<RectMask>();
  ui.Panel("Content", {.anchorMin = {0, 1}, .anchorMax = {1, 1}, .pivot = {0.5f, 1}, .size = {0, 1000}}, &viewport);
  // On screen the viewport is y 810..910; the content reaches from 810 down to 1310.
  EXPECT_EQ(NamesAt({20, 850}), (Names{"Content", "Background"}));
  EXPECT_EQ(NamesAt({20, 930}), (Names{"Background"}));  // content is there, but clipped away
  viewport.GetComponent<RectMask>()->SetEnabled(false);
  EXPECT_EQ(NamesAt({20, 930}), (Names{"Content", "Background"}));
}
