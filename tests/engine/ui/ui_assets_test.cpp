/*
 * Checks that scenes written as JSON become working UI components and that PNG files become shared
 * sprites. Each test gets a fresh fixture with its own temporary folder, which acts as the asset
 * root: a PNG is placed there first, the test adds its JSON, and an Assets object loads that into
 * the fixture's scene. The tests then look at the built objects by path, at the errors raised for
 * bad values, and at the quads a sprite produces.
 */
#include <gtest/gtest.h>

#include <stb/stb_image_write.h>

#include <string>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/vertical_layout_group.h"
#include "tests/support/temp_dir.h"
#include "ui_test_scene.h"

using namespace engine;

namespace {

// A 2 x 2 PNG: red, green / blue, half-transparent white.
void WritePng(const std::filesystem::path& file) {
  // Four RGBA bytes per pixel, top row first, so the second row starts at byte 8.
  const unsigned char pixels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
  std::filesystem::create_directories(file.parent_path());
  // The last argument is the row stride in bytes, 2 pixels x 4 channels; a result of 0 means the
  // write failed.
  ASSERT_NE(stbi_write_png(file.string().c_str(), 2, 2, 4, pixels, 8), 0);
}

// The sprite is named relative to the asset root and without its extension, so "sprites/dot" finds
// the sprites/dot.png written by the fixture.
const char* kScene = R"({ "objects": [
  { "name": "Canvas", "components": [ { "type": "Canvas", "sortingOrder": 3, "scaleMode": "MatchWidthOrHeight", "matchWidthOrHeight": 1 } ],
    "children": [
      { "name": "NextButton", "tag": "UITapable", "transform": { "position": [0, -600, 0] },
        "components": [
          { "type": "RectTransform", "sizeDelta": [400, 160] },
          { "type": "Image", "sprite": "sprites/dot", "color": [1, 1, 1, 0.5] },
          { "type": "Button", "interactable": false } ],
        "children": [
          { "name": "Label", "components": [
            { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
            { "type": "Text", "text": "Next", "fontSize": 64, "alignment": "MiddleCenter", "color": [1, 1, 1], "raycastTarget": false } ] } ] },
      { "name": "List", "components": [
          { "type": "RectTransform", "pivot": [0.5, 1] }, { "type": "RectMask" },
          { "type": "VerticalLayoutGroup", "spacing": 4, "paddingTop": 8 } ] } ] } ] })";

class UIAssetsTest : public ::testing::Test {
 protected:
  // Members are constructed before this body runs, so the folder already exists here.
  UIAssetsTest() { WritePng(dir / "sprites/dot.png"); }

  // Adds the extension itself: callers pass the same bare name here and to LoadScene.
  void Write(const std::string& name, const std::string& json) { testing_support::WriteFile(dir / (name + ".json"), json); }

  testing_support::TempDir dir;
  Scene scene;
};

}  // namespace

TEST_F(UIAssetsTest, ScenesBuildUIsFromJson) {
  Write("ui", kScene);
  Assets assets(dir.path());
  assets.LoadScene(scene, "ui");

  const Canvas* canvas = scene.Find("Canvas")->GetComponent<Canvas>();
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(canvas->sortingOrder, 3);
  EXPECT_EQ(canvas->scaleMode, CanvasScaleMode::MatchWidthOrHeight);
  EXPECT_EQ(canvas->referenceResolution, Vec2(1080, 1920));  // unlisted: the default

  GameObject& next = *scene.Find("Canvas/NextButton");
  EXPECT_EQ(next.tag(), "UITapable");
  EXPECT_EQ(next.GetComponent<RectTransform>()->sizeDelta, Vec2(400, 160));
  // Matching height alone gives a scale of 960 / 1920 = 0.5, so 400 x 160 becomes 200 x 80.
  // Position y = -600 lies 300 px below the centre (270, 480), as screen y grows downwards; the
  // centre (270, 780) less half the size gives (170, 740).
  EXPECT_EQ(next.GetComponent<RectTransform>()->screenRect(), (ScreenRect{170, 740, 200, 80}));
  const Image& image = *next.GetComponent<Image>();
  ASSERT_NE(image.sprite, nullptr);
  EXPECT_EQ(image.sprite->width(), 2);
  EXPECT_EQ(image.color, (Color{1, 1, 1, 0.5f}));
  EXPECT_FALSE(next.GetComponent<Button>()->interactable);

  const Text& label = *scene.Find("Canvas/NextButton/Label")->GetComponent<Text>();
  EXPECT_EQ(label.text, "Next");
  EXPECT_EQ(label.alignment, TextAnchor::MiddleCenter);
  EXPECT_FALSE(label.raycastTarget);
  // The JSON lists three numbers for this colour, so the alpha comes from the default.
  EXPECT_EQ(label.color, Color::White());

  GameObject& list = *scene.Find("Canvas/List");
  EXPECT_NE(list.GetComponent<RectMask>(), nullptr);
  EXPECT_EQ(list.GetComponent<VerticalLayoutGroup>()->spacing, 4.0f);
  EXPECT_EQ(list.GetComponent<RectTransform>()->pivot, Vec2(0.5f, 1.0f));
}

TEST_F(UIAssetsTest, BadValuesNameTheFieldAndMissingSpritesTheFile) {
  struct Case {
    std::string component;
    // A part of the error text that must appear, not the whole of it.
    std::string message;
  };
  const std::vector<Case> cases = {
      {R"({ "type": "Text", "alignment": "Sideways" })", "Text.alignment"},
      {R"({ "type": "Image", "sprite": "sprites/none" })", "sprites/none"},
      {R"({ "type": "Image", "sprite": 3 })", "Image.sprite"},
      {R"({ "type": "RectTransform", "pivot": [0.5] })", "RectTransform.pivot"},
      {R"({ "type": "Canvas", "scaleMode": "Stretch" })", "Canvas.scaleMode"},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].component);
    // Each case has its own file, bad0.json and so on, and its own Assets, so no case can meet
    // another's text.
    const std::string name = "bad" + std::to_string(i);
    Write(name, R"({ "name": "Root", "components": [ )" + cases[i].component + " ] }");
    Assets assets(dir.path());
    try {
      assets.LoadScene(scene, name);
      ADD_FAILURE() << "loaded";
    } catch (const AssetError& e) {
      EXPECT_NE(std::string(e.what()).find(cases[i].message), std::string::npos) << e.what();
    }
    // A refused scene must leave no root behind; the cases share one scene, so a leftover would
    // also show up in the next case.
    EXPECT_EQ(scene.Find("Root"), nullptr);
  }
}

TEST_F(UIAssetsTest, SpritesDecodeToRgbaAndAreShared) {
  const SpriteRef sprite = LoadSprite(dir / "sprites/dot.png");
  // Fatal checks, because the indexing below relies on 2 x 2 x 4 = 16 bytes.
  ASSERT_EQ(sprite->texture.channels, 4);
  ASSERT_EQ(sprite->texture.pixels.size(), 16u);
  EXPECT_EQ(sprite->texture.pixels[0], 255);   // top-left red: the first row is the top
  EXPECT_EQ(sprite->texture.pixels[9], 0);     // bottom-left blue
  EXPECT_EQ(sprite->texture.pixels[10], 255);
  EXPECT_EQ(sprite->texture.pixels[15], 128);  // half-transparent
  // Another spelling of the same path must give the same sprite, not a second copy.
  EXPECT_EQ(LoadSprite(dir / "sprites/../sprites/dot.png"), sprite);

  testing_support::WriteFile(dir / "broken.png", "not a png");
  EXPECT_THROW(LoadSprite(dir / "broken.png"), std::runtime_error);
  try {
    LoadSprite(dir / "missing.png");
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("missing.png"), std::string::npos);
  }

  ui_test::UITestScene ui;
  GameObject& o = ui.Panel("Flag", {});
  o.GetComponent<Image>()->sprite = sprite;
  const std::vector<UIQuad> quads = ui.Quads();
  ASSERT_EQ(quads.size(), 1u);
  // Compared by address: the quad points at the sprite's own texture, which the local reference
  // keeps alive here.
  EXPECT_EQ(quads[0].texture, &sprite->texture);
  EXPECT_EQ(quads[0].uv, Vec4(0, 0, 1, 1));
}
