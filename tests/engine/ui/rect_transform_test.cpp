/*
 * Checks how UI elements resolve from anchors, pivots, offsets and scale in canvas units to
 * rectangles in window pixels, whose y runs down from the top. Each test builds a scene, changes
 * objects or components, then reads the result back through RectOf, Quads or the canvas itself.
 * Reads come straight after changes, so a stale cached rectangle or quad would fail here. Unless a
 * window size is given, the expected pixels are those of a 540 x 960 window at scale 0.5.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/ui/vertical_layout_group.h"
#include "ui_test_scene.h"

using namespace engine;
using ui_test::Box;

namespace {

struct WindowCase {
  int width, height;
  ScreenRect topLeftBadge, bottomBar, barCorner, scaledBox;
};

}  // namespace

// One layout, two portrait windows: the 9:16 desktop window (scale 0.5) and a taller phone
// (scale 1, the canvas grows to 1080 x 2400).
TEST(RectTransformTest, LayoutFollowsAnchorsPivotsAndScaleAtTwoWindowSizes) {
  // Worked for the bar at scale 0.5: 1080 - 100 = 980 units wide, so 490 px with 25 px left each
  // side; its bottom is 25 px above 960, so its top is 960 - 25 - 150 = 785.
  const std::vector<WindowCase> cases = {
      {540, 960, {10, 15, 100, 50}, {25, 785, 490, 150}, {460, 790, 50, 50}, {245, 455, 50, 50}},
      {1080, 2400, {20, 30, 200, 100}, {50, 2050, 980, 300}, {920, 2060, 100, 100}, {490, 1150, 100, 100}},
  };
  for (const WindowCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    ui_test::UITestScene ui(c.width, c.height);
    GameObject& badge = ui.Element("Badge", {.anchorMin = {0, 1}, .anchorMax = {0, 1}, .pivot = {0, 1}, .size = {200, 100}, .position = {20, -30}});
    // With the x anchors apart, the size's x is added to the parent's width, so -100 makes the bar
    // narrower than the canvas; y is a plain height because its anchors coincide.
    GameObject& bar = ui.Element("Bar", {.anchorMin = {0, 0}, .anchorMax = {1, 0}, .pivot = {0.5f, 0}, .size = {-100, 300}, .position = {0, 50}});
    GameObject& corner = ui.Element("Corner", {.anchorMin = {1, 1}, .anchorMax = {1, 1}, .pivot = {1, 1}, .size = {100, 100}, .position = {-10, -10}}, &bar);
    GameObject& box = ui.Element("Box", {.size = {200, 200}});
    // The scale works about the centre pivot: 200 units become 100, so 50 px around (270, 480) at
    // the small window, starting at (245, 455).
    box.transform().SetLocalScale({0.5f, 0.5f, 1.0f});
    GameObject& fill = ui.Element("Fill", ui_test::Stretch(), &box);

    EXPECT_EQ(ui.RectOf(badge), c.topLeftBadge);
    EXPECT_EQ(ui.RectOf(bar), c.bottomBar);
    EXPECT_EQ(ui.RectOf(corner), c.barCorner);
    EXPECT_EQ(ui.RectOf(box), c.scaledBox);
    EXPECT_EQ(ui.RectOf(fill), c.scaledBox);  // children live in the scaled space
    EXPECT_EQ(bar.GetComponent<RectTransform>()->size(), Vec2(980, 300));  // canvas units, both windows
  }
}

TEST(RectTransformTest, CanvasScaleModes) {
  struct Case {
    CanvasScaleMode mode;
    float match;
    int width, height;
    float scale;
  };
  // The figures fit a 1080 x 1920 reference. At 1080 x 2400 the ratios are 1 and 1.25: Expand
  // takes the smaller, Shrink the larger, and a match of 0.5 their geometric mean.
  const std::vector<Case> cases = {
      {CanvasScaleMode::Expand, 0, 540, 960, 0.5f},
      {CanvasScaleMode::Expand, 0, 1080, 2400, 1.0f},
      {CanvasScaleMode::Expand, 0, 1280, 720, 0.375f},  // a landscape window still shows the whole portrait layout
      {CanvasScaleMode::Shrink, 0, 1080, 2400, 1.25f},
      {CanvasScaleMode::MatchWidthOrHeight, 0, 1080, 2400, 1.0f},
      {CanvasScaleMode::MatchWidthOrHeight, 1, 1080, 2400, 1.25f},
      {CanvasScaleMode::MatchWidthOrHeight, 0.5f, 1080, 2400, std::sqrt(1.25f)},
  };
  ui_test::UITestScene ui;
  for (const Case& c : cases) {
    ui.canvas->scaleMode = c.mode;
    ui.canvas->matchWidthOrHeight = c.match;
    EXPECT_NEAR(ui.canvas->ScaleFactor(c.width, c.height), c.scale, 1e-5f) << c.width << " x " << c.height;
    const Vec2 size = ui.canvas->CanvasSize(c.width, c.height);
    // Canvas units times scale must give back the window width, e.g. 1280 / 0.375 = 3413.3 units;
    // the looser tolerance allows for float rounding at that magnitude.
    EXPECT_NEAR(size.x * c.scale, static_cast<float>(c.width), 1e-2f);
  }
}

TEST(RectTransformTest, PositionIsTheTransformsLocalPosition) {
  ui_test::UITestScene ui;
  GameObject& o = ui.Element("O", {.size = {100, 100}});
  auto& rt = *o.GetComponent<RectTransform>();
  o.transform().SetLocalPosition({40, 100, 7});  // what a tween of the local position does
  EXPECT_EQ(rt.anchoredPosition(), Vec2(40, 100));
  // The centre moves from (270, 480) to (290, 430), and half of the 50 px box comes off each axis.
  EXPECT_EQ(ui.RectOf(o), (ScreenRect{265, 405, 50, 50}));  // up is up: +100 units is 50 pixels higher
  // Writing the anchored position replaces x and y only; the z set above has to survive.
  rt.SetAnchoredPosition({0, 0});
  EXPECT_EQ(o.transform().localPosition().z, 7.0f);
}

TEST(RectTransformTest, VerticalLayoutStacksActiveChildrenFromTheTop) {
  ui_test::UITestScene ui;
  GameObject& content = ui.Element("Content", {.anchorMin = {0, 1}, .anchorMax = {1, 1}, .pivot = {0.5f, 1}, .size = {0, 1000}});
  auto& group = content.AddComponent<VerticalLayoutGroup>();
  group.spacing = 10;
  group.paddingTop = 20;
  std::vector<GameObject*> rows;
  for (int i = 0; i < 4; ++i) {
    rows.push_back(&ui.Element("Row", {.anchorMin = {0, 1}, .anchorMax = {1, 1}, .pivot = {0.5f, 1}, .size = {0, 100}}, &content));
  }
  // An inactive row takes up neither height nor spacing: row 2 starts at 20 + 100 + 10 = 130
  // units, which is 65 px.
  rows[1]->SetActive(false);
  // Content top at the screen top; rows at 20, 130 (row 1 skipped), 240 units below it.
  EXPECT_EQ(ui.RectOf(*rows[0]), (ScreenRect{0, 10, 540, 50}));
  EXPECT_EQ(ui.RectOf(*rows[2]), (ScreenRect{0, 65, 540, 50}));
  EXPECT_EQ(ui.RectOf(*rows[3]), (ScreenRect{0, 120, 540, 50}));
  EXPECT_EQ(ui.RectOf(*rows[1]), (ScreenRect{0, 0, 0, 0}));  // inactive: not laid out

  // Scrolling the content moves the rows with it.
  content.transform().SetLocalPosition({0, 200, 0});
  // 200 units up is 100 px, so row 0 goes from 10 to -90.
  EXPECT_EQ(ui.RectOf(*rows[0]), (ScreenRect{0, -90, 540, 50}));
  group.SetEnabled(false);  // without the group every row sits at its own position
  // Row 3's own offset is zero, so it falls back to the content's top at -100, without padding or
  // stacking.
  EXPECT_EQ(ui.RectOf(*rows[3]), (ScreenRect{0, -100, 540, 50}));
}

TEST(RectTransformTest, ElementsOutsideAnActiveCanvasHaveNoRect) {
  ui_test::UITestScene ui;
  GameObject& loose = ui.scene.CreateGameObject("Loose");
  auto& rt = loose.AddComponent<RectTransform>();
  EXPECT_EQ(rt.canvas(), nullptr);
  EXPECT_EQ(rt.screenRect(), (ScreenRect{0, 0, 0, 0}));
  GameObject& inside = ui.Element("Inside", {});
  ui.canvas->SetEnabled(false);
  EXPECT_EQ(ui.RectOf(inside), (ScreenRect{0, 0, 0, 0}));
}

TEST(RectTransformTest, ObjectWithoutRectTransformFillsItsParent) {
  ui_test::UITestScene ui;
  GameObject& panel = ui.Element("Panel", {.size = {400, 200}});
  GameObject& group = ui.scene.CreateGameObject("Group", &panel.transform());
  GameObject& child = ui.Element("Child", ui_test::Stretch(10, 10, 10, 10), &group);
  // The group passes on the panel's 200 x 100 px at (170, 430); insets of 10 units take 5 px off
  // each side.
  EXPECT_EQ(ui.RectOf(child), (ScreenRect{175, 435, 190, 90}));
}

TEST(RectTransformTest, ComponentsAddedAndRemovedLaterTakeEffect) {
  ui_test::UITestScene ui;
  GameObject& panel = ui.Element("Panel", {.size = {400, 200}});
  EXPECT_TRUE(ui.Quads().empty());
  auto& first = panel.AddComponent<Image>();
  panel.AddComponent<Image>().color = Color::Black();  // a second graphic draws over the first
  std::vector<UIQuad> quads = ui.Quads();
  ASSERT_EQ(quads.size(), 2u);
  EXPECT_EQ(quads[1].color, Color::Black());
  // This reference was taken before the second Image was added, so adding a component must not
  // move existing ones.
  panel.RemoveComponent(first);
  EXPECT_EQ(ui.Quads().size(), 1u);
  panel.RemoveComponent(*panel.GetComponent<RectTransform>());  // now it fills the canvas
  EXPECT_EQ(ui.Quads()[0].rect, (ScreenRect{0, 0, 540, 960}));

  GameObject& hidden = ui.Element("Hidden", {});
  hidden.SetActive(false);
  hidden.AddComponent<Image>();  // wakes only when shown
  EXPECT_EQ(ui.Quads().size(), 1u);
  hidden.SetActive(true);
  EXPECT_EQ(ui.Quads().size(), 2u);
  ui.scene.Destroy(hidden);
  EXPECT_EQ(ui.Quads().size(), 1u);
}
