#include <gtest/gtest.h>

#include <string>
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
