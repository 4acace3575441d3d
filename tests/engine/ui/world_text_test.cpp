#include <gtest/gtest.h>

#include <vector>

#include "engine/input/screen.h"
#include "engine/render/camera.h"
#include "engine/ui/font.h"
#include "engine/ui/world_text.h"
#include "tests/support/each_change.h"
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

// A label keeps where it was placed and its quads from frame to frame. After every change of
// what they come from they differ from the ones before and are those of a label drawn for the
// first time.
TEST_F(WorldTextTest, KeptQuadsFollowEveryChangeOfWhatTheyComeFrom) {
  GameObject& course = scene.CreateGameObject("Course");
  label->transform().SetParent(&course.transform());
  label->fontSize = 35.0f / 96.0f;  // 35 px: a size no other test draws, so its glyph page starts small here
  GameObject& otherBox = scene.CreateGameObject("OtherBox");
  otherBox.transform().SetPosition({0, -3, 0});
  WorldText& other = otherBox.AddComponent<WorldText>();
  other.size = {5, 1};
  other.color.a = 0.0f;  // draws nothing until the page case below
  const auto fresh = [&] {
    WorldText& f = label->gameObject().AddComponent<WorldText>();
    f.text = label->text;
    f.fontSize = label->fontSize;
    f.color = label->color;
    f.alignment = label->alignment;
    f.size = label->size;
    f.offset = label->offset;
    std::vector<UIQuad> quads;
    f.AppendQuads(*camera, quads);
    f.SetEnabled(false);
    return quads;
  };
  const auto drawn = [&] {
    std::vector<UIQuad> quads;
    label->AppendQuads(*camera, quads);
    return quads;
  };
  GameObject& secondCamera = scene.CreateGameObject("Second Camera");
  ASSERT_EQ(drawn().size(), 2u);
  const std::vector<UIQuad> last = test_support::ExpectEachChangeShows({
      {"text", [&] { label->text = "x10"; }},
      {"colour", [&] { label->color = {1, 0, 0, 1}; }},
      {"font size", [&] { label->fontSize = 34.0f / 96.0f; }},
      {"alignment", [&] { label->alignment = TextAnchor::MiddleLeft; }},
      {"box", [&] { label->size = {3, 1}; }},
      {"offset", [&] { label->offset = {0.5f, 0.25f, 0}; }},
      {"object moved", [&] { label->transform().SetLocalPosition({1.5f, 2, 0}); }},
      {"object scaled", [&] { label->transform().SetLocalScale({1.2f, 1.2f, 1}); }},
      {"parent moved", [&] { course.transform().SetPosition({0.25f, 0, 0}); }},
      {"camera moved", [&] { camera->transform().SetPosition({0.5f, 0.5f, -10}); }},
      {"camera turned", [&] { camera->transform().SetRotation(glm::angleAxis(glm::radians(10.0f), Vec3(0, 0, 1))); }},
      {"camera zoomed", [&] { camera->orthographicSize = 6; }},
      {"screen", [&] { scene.System<Screen>().SetSize(600, 1000); }},
      {"another camera", [&] {
         secondCamera.transform().SetPosition({-1, 0, -10});
         Camera& c = secondCamera.AddComponent<Camera>();
         c.orthographicSize = camera->orthographicSize;
         camera = &c;
       }},
      {"glyph page grown by another label", [&] {
         other.color.a = 1.0f;
         other.fontSize = label->fontSize;
         otherBox.transform().SetLocalScale(label->transform().lossyScale());  // at the label's size on screen
         other.text = "ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz";
         std::vector<UIQuad> scratch;
         other.AppendQuads(*camera, scratch);
       }},
      {"far plane", [&] { camera->farClipPlane = 5; }},  // the label is 10 away: out of view
  }, drawn, fresh);
  EXPECT_TRUE(last.empty());
}
