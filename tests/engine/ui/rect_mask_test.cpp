#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/ui/rect_mask.h"
#include "engine/ui/vertical_layout_group.h"
#include "ui_test_scene.h"

using namespace engine;

namespace {

// A list: a masked viewport (full width, 400 units tall, centred) and a content of ten rows of
// 100 units laid out from its top. At 540 x 960 the viewport is y 380..580 on screen; row i's
// top is 380 + 50 i - scroll / 2.
class RectMaskTest : public ::testing::Test {
 protected:
  RectMaskTest() {
    viewport = &ui.Panel("Viewport", {.anchorMin = {0, 0.5f}, .anchorMax = {1, 0.5f}, .size = {0, 400}});
    viewport->AddComponent<RectMask>();
    content = &ui.Element("Content", {.anchorMin = {0, 1}, .anchorMax = {1, 1}, .pivot = {0.5f, 1}, .size = {0, 1000}}, viewport);
    content->AddComponent<VerticalLayoutGroup>();
    for (int i = 0; i < 10; ++i) {
      GameObject& row = ui.Panel("Row" + std::to_string(i), {.anchorMin = {0, 1}, .anchorMax = {1, 1}, .pivot = {0.5f, 1}, .size = {0, 100}}, content);
      row.GetComponent<Image>()->color = {0.1f * static_cast<float>(i), 0, 0, 1};
    }
  }

  ui_test::UITestScene ui;
  GameObject* viewport = nullptr;
  GameObject* content = nullptr;
};

const ScreenRect kViewport{0, 380, 540, 200};

}  // namespace

TEST_F(RectMaskTest, RowsAreClippedToTheViewportAndRowsOutsideAreNotDrawn) {
  const std::vector<UIQuad> quads = ui.Quads();
  // The viewport itself (clipped only by the screen), then rows 0 to 3; rows 4 to 9 lie below it.
  ASSERT_EQ(quads.size(), 5u);
  EXPECT_EQ(quads[0].rect, kViewport);
  EXPECT_EQ(quads[0].clip, (ScreenRect{0, 0, 540, 960}));
  for (size_t i = 1; i < quads.size(); ++i) {
    EXPECT_EQ(quads[i].clip, kViewport);
    EXPECT_EQ(quads[i].rect, (ScreenRect{0, 380 + 50.0f * static_cast<float>(i - 1), 540, 50}));
  }
}

TEST_F(RectMaskTest, ScrollingTheContentChangesWhichRowsShow) {
  struct Case {
    float scroll;      // the content's local y
    int firstRow;      // first row drawn
    size_t rowsDrawn;  // rows overlapping the viewport
  };
  const std::vector<Case> cases = {{0, 0, 4}, {150, 1, 5}, {600, 6, 4}, {1000, 0, 0}, {-400, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scroll);
    content->transform().SetLocalPosition({0, c.scroll, 0});
    const std::vector<UIQuad> quads = ui.Quads();
    ASSERT_EQ(quads.size(), 1 + c.rowsDrawn);
    if (c.rowsDrawn > 0) {
      EXPECT_FLOAT_EQ(quads[1].color.r, 0.1f * static_cast<float>(c.firstRow));
    }
  }
}

TEST_F(RectMaskTest, NestedMasksIntersect) {
  GameObject& inner = ui.Element("Inner", {.anchorMin = {0, 0}, .anchorMax = {0.5f, 1}, .pivot = {0, 0.5f}, .size = {0, 0}}, viewport);
  inner.AddComponent<RectMask>();
  ui.Panel("Big", ui_test::Stretch(-1000, -1000, -1000, -1000), &inner);
  const std::vector<UIQuad> quads = ui.Quads();
  EXPECT_EQ(quads.back().clip, (ScreenRect{0, 380, 270, 200}));
}

TEST_F(RectMaskTest, DisabledMaskClipsNothing) {
  viewport->GetComponent<RectMask>()->SetEnabled(false);
  const std::vector<UIQuad> quads = ui.Quads();
  // Rows 0 .. 9 lie within y 380..880, all on screen.
  EXPECT_EQ(quads.size(), 11u);
  EXPECT_EQ(quads.back().clip, (ScreenRect{0, 0, 540, 960}));
}

TEST_F(RectMaskTest, AMaskCoveringNothingHidesWhatIsUnderItUntilItCoversSomethingAgain) {
  // A masked box in the middle of the viewport with a child far bigger than the screen.
  GameObject& inner = ui.Element("Inner", {.size = {100, 100}}, viewport);
  inner.AddComponent<RectMask>();
  GameObject& big = ui.Panel("Big", ui_test::Stretch(-1000, -1000, -1000, -1000), &inner);
  big.GetComponent<Image>()->color = {0, 0, 1, 1};
  struct Case {
    Vec2 size;
    Vec2 position;
    bool shows;
  };
  const std::vector<Case> cases = {
      {{100, 100}, {0, 0}, true},
      {{100, 0}, {0, 0}, false},     // no height: the child's quad would straddle a line of no pixels
      {{100, 100}, {0, 0}, true},
      {{100, 100}, {0, 1000}, false},  // moved out of the viewport: the two masks share nothing
      {{100, 100}, {0, 200}, true},    // half inside it again
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size.y << " tall at " << c.position.y);
    auto& rt = *inner.GetComponent<RectTransform>();
    rt.sizeDelta = c.size;
    rt.SetAnchoredPosition(c.position);
    const std::vector<UIQuad> quads = ui.Quads();
    const bool blue = !quads.empty() && quads.back().color.b == 1.0f;
    EXPECT_EQ(blue, c.shows);
    for (const UIQuad& q : quads) EXPECT_GT(q.clip.width * q.clip.height, 0.0f);
    if (c.shows) {
      const ScreenRect innerRect = ui.RectOf(inner);
      const float top = std::max(innerRect.y, kViewport.y);
      const float bottom = std::min(innerRect.y + innerRect.height, kViewport.y + kViewport.height);
      EXPECT_EQ(quads.back().clip, (ScreenRect{innerRect.x, top, innerRect.width, bottom - top}));
    }
  }
}

TEST_F(RectMaskTest, ARowScaledUpAndBackShowsEachSizeAtOnce) {
  // Scaled about its pivot, the top centre: twice as wide and tall, its top where it was; the
  // rows below keep their places (the layout reads rectangles, not scales).
  Transform& row = *content->transform().children()[0];
  const std::vector<std::pair<float, ScreenRect>> cases = {
      {2.0f, {-270, 380, 1080, 100}}, {1.0f, {0, 380, 540, 50}}, {0.5f, {135, 380, 270, 25}}, {1.0f, {0, 380, 540, 50}}};
  for (const auto& [scale, rect] : cases) {
    SCOPED_TRACE(scale);
    row.SetLocalScale({scale, scale, 1});
    const std::vector<UIQuad> quads = ui.Quads();
    ASSERT_GE(quads.size(), 3u);
    EXPECT_EQ(quads[1].rect, rect);
    EXPECT_EQ(quads[2].rect, (ScreenRect{0, 430, 540, 50}));
  }
}
