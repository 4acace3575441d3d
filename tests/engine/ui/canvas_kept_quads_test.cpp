/*
 * Checks that a canvas which keeps its quads between frames draws the same as one that builds them
 * anew. Drawn takes the quads by the normal path and Fresh by a full walk, and the tests compare
 * the two over a long list of changes to text, images, layout, masks, canvases and the screen. The
 * last test covers UIInputs, a record of values that is written again and compared with the one
 * kept before, so that any difference is noticed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_inputs.h"
#include "engine/ui/vertical_layout_group.h"
#include "tests/support/each_change.h"
#include "ui_test_scene.h"

using namespace engine;

namespace {

// A HUD-like tree: a masked panel holding a stacked list (an icon, a counter, a button with its
// label) and a hidden plate, beside a second panel. The canvas keeps its quads from frame to
// frame; every change below must show in them.
class CanvasKeptQuadsTest : public ::testing::Test {
 protected:
  CanvasKeptQuadsTest() {
    panel = &ui.Panel("Panel", {.size = {800, 1200}});
    mask = &panel->AddComponent<RectMask>();
    list = &ui.Element("List", ui_test::Stretch(20, 20, 20, 20), panel);
    layout = &list->AddComponent<VerticalLayoutGroup>();
    // Anchors from 0 to 1 across make size x an offset from the parent's width, so 0 means as wide
    // as the list: 800 - 20 - 20 = 760 units.
    icon = &ui.Panel("Icon", {.anchorMin = {0, 1}, .anchorMax = {1, 1}, .size = {0, 200}}, list);
    GameObject& counter = ui.Element("Counter", {.anchorMin = {0, 1}, .anchorMax = {1, 1}, .size = {0, 200}}, list);
    text = &counter.AddComponent<Text>();
    text->text = "12 / 50";
    text->fontSize = 90;
    buttonObject = &ui.Panel("Button", {.anchorMin = {0, 1}, .anchorMax = {1, 1}, .size = {0, 300}}, list);
    button = &buttonObject->AddComponent<Button>();
    GameObject& label = ui.Element("Label", ui_test::Stretch(), buttonObject);
    label.AddComponent<Text>().text = "Skip";
    hidden = &ui.Panel("Hidden", {.size = {100, 100}, .position = {-300, 500}}, panel);
    hidden->SetActive(false);
    // Has a rect but no graphic, so it draws nothing until a test adds an Image.
    bare = &ui.Element("Bare", {.size = {200, 200}, .position = {0, -800}});
    other = &ui.Panel("Other", {.size = {300, 100}, .position = {0, 800}});
  }

  std::vector<UIQuad> Drawn() { return ui.Quads(); }
  // Reads the Screen size at each call, so the walk follows a test that resizes the screen.
  std::vector<UIQuad> Fresh() {
    const Screen& screen = ui.scene.System<Screen>();
    std::vector<UIQuad> quads;
    ui.canvas->CollectFreshUIQuads(screen.width(), screen.height(), quads);
    return quads;
  }

  ui_test::UITestScene ui;
  GameObject* panel = nullptr;
  RectMask* mask = nullptr;
  GameObject* list = nullptr;
  VerticalLayoutGroup* layout = nullptr;
  GameObject* icon = nullptr;
  Text* text = nullptr;
  GameObject* buttonObject = nullptr;
  Button* button = nullptr;
  GameObject* hidden = nullptr;
  GameObject* bare = nullptr;
  GameObject* other = nullptr;
};

}  // namespace

TEST_F(CanvasKeptQuadsTest, KeptQuadsAreWhatAFreshWalkDraws) {
  const std::vector<UIQuad> first = Drawn();
  // The four visible panels give one quad each, so more than 6 shows that glyphs are drawn too.
  ASSERT_GT(first.size(), 6u);  // panel, icon, counter glyphs, button, label glyphs, other
  EXPECT_EQ(first, Fresh());
  EXPECT_EQ(Drawn(), first);  // drawn again from what was kept
  // Appended after what the list already holds, as a fresh walk appends.
  std::vector<UIQuad> quads(3);
  ui.canvas->CollectUIQuads(540, 960, quads);
  ASSERT_EQ(quads.size(), 3 + first.size());
  EXPECT_EQ(std::vector<UIQuad>(quads.begin() + 3, quads.end()), first);
}

TEST_F(CanvasKeptQuadsTest, EveryInputThatChangesShows) {
  // A second scene shares no objects with this one, so its label can affect this canvas only
  // through the shared glyph pages.
  ui_test::UITestScene elsewhere;
  Image& iconImage = *icon->GetComponent<Image>();
  RectTransform& iconRect = *icon->GetComponent<RectTransform>();
  // The order of the changes matters, since the lambdas put nothing back. Some need an earlier
  // one: the case that switches off the panel's canvas dereferences the Canvas added just above
  // it, and the disabled colour needs a button that is not interactable. `other` is destroyed
  // partway, so a change that uses it has to come before that.
  test_support::ExpectEachChangeShows({
      {"text", [&] { text->SetText("13 / 50"); }},
      {"text's colour", [&] { text->color = {1, 0, 0, 1}; }},
      {"font size", [&] { text->fontSize = 70; }},
      {"alignment", [&] { text->alignment = TextAnchor::UpperRight; }},
      {"wrap and box", [&] {
         text->text = "12 / 50 12 / 50";
         text->wrap = false;
       }},
      {"line spacing", [&] {
         // Spacing acts between lines, so the text is given two.
         text->text = "12\n50";
         text->lineSpacing = 1.5f;
       }},
      {"font", [&] { text->font = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"; }},
      {"glyph page grown by a label elsewhere", [&] {
         // Takes size and font from the counter as the earlier cases left them, so that the new
         // glyphs land in the pages it uses.
         Text& big = elsewhere.Element("Big", {.size = {1000, 300}}).AddComponent<Text>();
         big.fontSize = text->fontSize;
         big.font = text->font;
         big.text = "ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz";
         big.textBounds();  // its glyphs rasterised into the pages the counter draws from
       }},
      {"image's colour", [&] { iconImage.color = {0, 1, 0, 1}; }},
      {"image's alpha", [&] { iconImage.SetAlpha(0.5f); }},
      {"sprite", [&] { iconImage.sprite = MakeSolidSprite(4, 4, Color::White()); }},
      {"graphic switched off", [&] { iconImage.SetEnabled(false); }},
      {"graphic switched on", [&] { iconImage.SetEnabled(true); }},
      {"size", [&] { iconRect.sizeDelta = {-100, 250}; }},
      {"anchors", [&] { iconRect.SetAnchors({0.2f, 1}, {0.8f, 1}); }},
      {"pivot", [&] { iconRect.pivot = {0, 0.5f}; }},
      {"position", [&] { other->transform().SetLocalPosition({40, 700, 0}); }},
      {"parent's scale", [&] { panel->transform().SetLocalScale({0.8f, 0.8f, 1}); }},
      {"element shown", [&] { hidden->SetActive(true); }},
      {"element hidden", [&] { icon->SetActive(false); }},
      {"parent hidden", [&] { list->SetActive(false); }},
      {"parent shown", [&] { list->SetActive(true); }},
      {"layout spacing", [&] { layout->spacing = 30; }},
      {"layout padding", [&] { layout->paddingTop = 50; }},
      {"layout switched off", [&] { layout->SetEnabled(false); }},
      {"mask switched off", [&] { mask->SetEnabled(false); }},
      {"mask switched on", [&] { mask->SetEnabled(true); }},
      {"button not interactable", [&] { button->interactable = false; }},
      {"button's disabled colour", [&] { button->disabledColor = {1, 0, 0, 0.5f}; }},
      {"button switched off", [&] { button->SetEnabled(false); }},
      {"image added", [&] { bare->AddComponent<Image>(); }},
      {"element added", [&] { ui.Panel("Added", {.size = {50, 50}, .position = {200, 0}}, panel); }},
      {"element destroyed", [&] { ui.scene.Destroy(other); }},
      {"order of siblings", [&] { bare->transform().SetParent(&panel->transform(), false); }},
      {"canvas of its own below", [&] { panel->AddComponent<Canvas>(); }},
      {"that canvas switched off", [&] { panel->GetComponent<Canvas>()->SetEnabled(false); }},
      {"screen", [&] { ui.scene.System<Screen>().SetSize(600, 1000); }},
      {"scale mode", [&] { ui.canvas->scaleMode = CanvasScaleMode::Shrink; }},
      {"reference resolution", [&] { ui.canvas->referenceResolution = {720, 1280}; }},
      {"match", [&] {
         // The scale mode case left Shrink behind, so the mode is set along with the value that
         // belongs to it.
         ui.canvas->scaleMode = CanvasScaleMode::MatchWidthOrHeight;
         ui.canvas->matchWidthOrHeight = 1.0f;
       }},
      {"canvas switched off", [&] { ui.canvas->SetEnabled(false); }},
      {"canvas switched on", [&] { ui.canvas->SetEnabled(true); }},
  }, [&] { return Drawn(); }, [&] { return Fresh(); });
}

TEST(UIInputsTest, TheSameRecordHoldsAndAnyDifferenceDoesNot) {
  // Start begins a new record and the notes follow in a fixed order, so two records agree only
  // when each value agrees at its place.
  const auto write = [](UIInputs& inputs, int n, const std::string& text, Color color) {
    inputs.Start();
    inputs.Note(n);
    inputs.Note(text);
    inputs.Note(color);
  };
  struct Case {
    const char* name;
    int n;
    std::string text;
    Color color;
    bool same;
  };
  const Color grey{0.5f, 0.5f, 0.5f, 1};
  // Each false row differs from the kept record in one value. The longer and shorter texts share
  // their opening with 12 / 50, so a comparison that stopped at the shorter length would miss
  // them; the colour differs in alpha alone.
  const std::vector<Case> cases = {
      {"the same", 7, "12 / 50", grey, true},
      {"a number", 8, "12 / 50", grey, false},
      {"a text as long", 7, "13 / 50", grey, false},
      {"a longer text", 7, "12 / 500", grey, false},
      {"a shorter text", 7, "12 / 5", grey, false},
      {"a colour", 7, "12 / 50", {0.5f, 0.5f, 0.5f, 0.9f}, false},
  };
  UIInputs inputs;
  write(inputs, 7, "12 / 50", grey);
  EXPECT_FALSE(inputs.SameAsKept());  // nothing kept yet
  inputs.Keep();
  // Keep is not called inside the loop, so each row is held against the first record, not against
  // the row before it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write(inputs, c.n, c.text, c.color);
    EXPECT_EQ(inputs.SameAsKept(), c.same);
  }
  inputs.Start();
  // The 7 matches the start of the kept record, so the missing values alone must make the
  // difference.
  inputs.Note(7);  // stops short
  EXPECT_FALSE(inputs.SameAsKept());
  // The record equals the kept one again, so only Drop can make the answer false.
  write(inputs, 7, "12 / 50", grey);
  inputs.Drop();
  EXPECT_FALSE(inputs.SameAsKept());
}
