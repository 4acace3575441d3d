#include <gtest/gtest.h>

#include <vector>

#include "engine/input/screen.h"
#include "engine/render/camera.h"
#include "engine/ui/font.h"
#include "engine/ui/world_text.h"
#include "ui_test_scene.h"

using namespace engine;

namespace {

// The course camera: at z = -10 looking along +z, 5 units from the centre to the top, on a
// 540 x 960 screen: 96 pixels per world unit, world (0, 0) at the screen's centre.
class WorldTextTest : public ::testing::Test {
 protected:
  WorldTextTest() {
    scene.System<Screen>().SetSize(540, 960);
    GameObject& c = scene.CreateGameObject("Main Camera");
    c.SetTag("MainCamera");
    c.transform().SetPosition({0, 0, -10});
    camera = &c.AddComponent<Camera>();
    camera->orthographicSize = 5;
    GameObject& box = scene.CreateGameObject("RateBox");
    box.transform().SetPosition({1, 2, 0});
    label = &box.AddComponent<WorldText>();
    label->text = "x2";
  }

  std::vector<UIQuad> Quads() {
    std::vector<UIQuad> quads;
    for (UIQuadSource* source : scene.System<UIQuadSources>().sorted()) source->CollectUIQuads(540, 960, quads);
    return quads;
  }

  Scene scene;
  Camera* camera = nullptr;
  WorldText* label = nullptr;
};

}  // namespace

TEST_F(WorldTextTest, LabelSitsWhereTheCameraSeesItsObject) {
  // (1, 2) is 96 px right of and 192 px above the centre (270, 480); the 4 x 1 box is 384 x 96.
  EXPECT_TRUE(ui_test::RectNear(label->screenRect(), {174, 240, 384, 96}));
  const ScreenRect ink = label->textBounds();
  EXPECT_NEAR(ink.x + ink.width / 2, 366.0f, 2.0f);
  EXPECT_NEAR(ink.y + ink.height / 2, 288.0f, 6.0f);
  EXPECT_NEAR(ink.height, 0.5f * 96 * 0.729f, 2.0f);  // "x2": the height of a digit of a 48 px font
  EXPECT_FALSE(Quads().empty());
}

TEST_F(WorldTextTest, LabelsZoomWithTheCamera) {
  const ScreenRect near = label->textBounds();
  camera->orthographicSize = 10;  // zoomed out: half the pixels per unit
  const ScreenRect far = label->textBounds();
  EXPECT_NEAR(far.height, near.height / 2, 2.0f);
  EXPECT_TRUE(ui_test::RectNear(label->screenRect(), {222, 360, 192, 48}));
  camera->transform().SetPosition({1, 2, -10});  // the camera moves over the label
  EXPECT_NEAR(label->textBounds().x + label->textBounds().width / 2, 270.0f, 2.0f);
}

TEST_F(WorldTextTest, LabelsDrawBehindCanvasesAndOnlyWhenSeen) {
  GameObject& ui = scene.CreateGameObject("Canvas");
  ui.AddComponent<Canvas>();
  ui.AddComponent<Image>();  // a full-screen panel
  const std::vector<UIQuad> quads = Quads();
  ASSERT_GE(quads.size(), 2u);
  EXPECT_NE(quads.front().texture, nullptr);  // the label's glyphs come first
  EXPECT_EQ(quads.back().texture, nullptr);   // the panel last, in front

  label->gameObject().transform().SetPosition({1, 2, -20});  // behind the camera
  EXPECT_EQ(label->screenRect(), (ScreenRect{0, 0, 0, 0}));
  label->gameObject().transform().SetPosition({1, 2, 0});
  label->SetEnabled(false);
  EXPECT_EQ(Quads().size(), 1u);
  label->SetEnabled(true);
  camera->gameObject().SetActive(false);  // no camera, no labels
  EXPECT_EQ(Quads().size(), 1u);
}

// A label whose object's scale pulses up to twice its size: its glyphs at every size the pulse
// draws it at are rasterised ahead, at once when the camera is there, else at the label's next
// draw; the pulse itself then rasterises nothing.
class WorldTextPrepareTest : public WorldTextTest, public testing::WithParamInterface<bool> {
 protected:
  static Font::AtlasMemory Memory() { return Font::Get()->atlasMemory(); }

  // Draws the label at each scale from 1 to `to`; true when no atlas memory was added.
  bool PulseAddsNothing(float to) {
    const Font::AtlasMemory before = Memory();
    for (float s = 1.0f; s <= to + 1e-4f; s += 1.0f / 32.0f) {
      label->transform().SetLocalScale({s, s, 1.0f});
      if (Quads().empty()) return false;
    }
    label->transform().SetLocalScale(Vec3(1.0f));
    const Font::AtlasMemory after = Memory();
    return after.sizes == before.sizes && after.pages == before.pages && after.bytes == before.bytes;
  }
};

TEST_P(WorldTextPrepareTest, APreparedPulseRasterisesNothingWhileItRuns) {
  const bool cameraAtPrepare = GetParam();
  label->text = "\u00d7 7";  // a sign of its own: nothing else in this program rasterises it
  label->fontSize = cameraAtPrepare ? 0.41f : 0.43f;  // sizes of their own, 39 and 41 px
  const Font::AtlasMemory start = Memory();
  if (!cameraAtPrepare) camera->gameObject().SetActive(false);
  label->PrepareScales(2.0f);
  EXPECT_EQ(Memory().bytes > start.bytes, cameraAtPrepare) << "rasterised at once only with a camera";
  camera->gameObject().SetActive(true);
  EXPECT_FALSE(Quads().empty());  // drawn at rest
  EXPECT_GT(Memory().bytes, start.bytes);
  EXPECT_TRUE(PulseAddsNothing(2.0f));

  // Another number needs nothing new (the digits came with the first one); the same text and
  // size prepared again cost nothing.
  label->text = "\u00d7 1234";
  EXPECT_TRUE(PulseAddsNothing(2.0f));
  const Font::AtlasMemory prepared = Memory();
  label->PrepareScales(2.0f);
  EXPECT_EQ(Memory().bytes, prepared.bytes);

  // A text with glyphs that were not prepared is still drawn whole; prepared again, its pulse
  // rasterises nothing.
  label->text = "\u00f7 9";
  label->transform().SetLocalScale({1.5f, 1.5f, 1.0f});
  EXPECT_EQ(Quads().size(), 2u);
  label->transform().SetLocalScale(Vec3(1.0f));
  label->PrepareScales(2.0f);
  EXPECT_TRUE(PulseAddsNothing(2.0f));

  // Beyond the prepared sizes, the label grows as before, its glyphs rasterised when drawn.
  const float atRest = label->textBounds().height;
  label->transform().SetLocalScale({3.0f, 3.0f, 1.0f});
  EXPECT_NEAR(label->textBounds().height, 3.0f * atRest, 3.0f);
}

INSTANTIATE_TEST_SUITE_P(CameraAtPrepare, WorldTextPrepareTest, testing::Bool());
