#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/log.h"
#include "engine/input/screen.h"
#include "engine/ui/font.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/text.h"
#include "engine/ui/text_layout.h"
#include "engine/ui/text_placer.h"
#include "tests/support/each_change.h"
#include "ui_test_scene.h"

using namespace engine;

namespace {

// A 600 x 300 unit label in the middle of the canvas: at 540 x 960, x 120..420 and y 405..555.
class TextTest : public ::testing::Test {
 protected:
  TextTest() {
    GameObject& o = ui.Element("Label", {.size = {600, 300}});
    text = &o.AddComponent<Text>();
    text->fontSize = 80;
  }

  ui_test::UITestScene ui;
  Text* text = nullptr;
};

const ScreenRect kLabel{120, 405, 300, 150};

float Right(const ScreenRect& r) { return r.x + r.width; }
float Bottom(const ScreenRect& r) { return r.y + r.height; }

}  // namespace

TEST(FontTest, DefaultFontIsDejaVuSans) {
  const std::shared_ptr<Font> font = Font::Get();
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->path(), Font::kDejaVuSans);
  EXPECT_EQ(Font::Get(), font);  // loaded once
  const Font::LineMetrics m = font->Metrics(100);
  EXPECT_NEAR(m.ascent, 92.8f, 1.0f);  // DejaVu Sans: ascent 0.928 em, descent 0.236 em
  EXPECT_NEAR(m.descent, -23.6f, 1.0f);
  EXPECT_NE(font->GlyphIndex(U'A'), 0);
  EXPECT_NE(font->GlyphIndex(U'\u00e9'), 0);  // é
}

namespace {

std::vector<uint8_t> PixelsOf(const GlyphAtlas::Glyph& g) {
  std::vector<uint8_t> pixels;
  for (int y = g.y; y < g.y + g.height; ++y) {
    for (int x = g.x; x < g.x + g.width; ++x) pixels.push_back(g.page->pixels[static_cast<size_t>(y) * g.page->width + x]);
  }
  return pixels;
}

}  // namespace

TEST(FontTest, GlyphsAreRasterisedIntoAlphaPagesThatGrowInPlaceThenByPages) {
  Font font(Font::kDejaVuSans);
  GlyphAtlas& atlas = font.Atlas(20);
  const GlyphAtlas::Glyph& a = atlas.Get(font.GlyphIndex(U'A'));
  ASSERT_NE(a.page, nullptr);
  EXPECT_EQ(a.page->channels, 1);
  int inked = 0;
  for (const uint8_t p : PixelsOf(a)) inked += p > 128 ? 1 : 0;
  EXPECT_GT(inked, 20);
  EXPECT_EQ(atlas.Get(font.GlyphIndex(U' ')).page, nullptr);  // a space has no pixels
  const GlyphAtlas::Glyph placed = a;
  const std::vector<uint8_t> pixels = PixelsOf(a);
  const TextureData* first = a.page;
  const int firstWidth = first->width, firstHeight = first->height;
  const uint64_t firstVersion = first->version;
  EXPECT_LE(atlas.pageBytes(), 64u * 32u) << "a page starts small";

  for (char32_t c = U'B'; c <= U'Z'; ++c) atlas.Get(font.GlyphIndex(c));
  EXPECT_EQ(atlas.pageCount(), 1u);
  EXPECT_GT(first->width * first->height, firstWidth * firstHeight) << "the page grew to hold them";
  EXPECT_NE(first->version, firstVersion) << "a grown page is uploaded again";
  for (char32_t c = 0x400; c < 0x500; ++c) atlas.Get(font.GlyphIndex(c));  // a few hundred Cyrillic glyphs
  EXPECT_GT(atlas.pageCount(), 1u);
  EXPECT_LE(first->width, 256);  // a full page of a 20 px size
  EXPECT_LE(first->height, 256);

  // Placed glyphs never move: the same page, place, metrics and pixels after every growth.
  const GlyphAtlas::Glyph& again = atlas.Get(font.GlyphIndex(U'A'));
  EXPECT_EQ(again.page, first);
  EXPECT_EQ(std::tie(again.x, again.y, again.width, again.height, again.xOffset, again.yOffset, again.advance),
            std::tie(placed.x, placed.y, placed.width, placed.height, placed.xOffset, placed.yOffset, placed.advance));
  EXPECT_EQ(PixelsOf(again), pixels);
  // And as a glyph rasterised alone at its size.
  Font other(Font::kDejaVuSans);
  const GlyphAtlas::Glyph& alone = other.Atlas(20).Get(other.GlyphIndex(U'A'));
  EXPECT_EQ(PixelsOf(alone), pixels);
  EXPECT_EQ(std::tie(alone.width, alone.height, alone.xOffset, alone.yOffset, alone.advance),
            std::tie(placed.width, placed.height, placed.xOffset, placed.yOffset, placed.advance));
}

TEST(FontTest, ANumbersGlyphsAtALargeSizeTakeAPageSizedToThem) {
  Font font(Font::kDejaVuSans);
  for (const int size : {54, 86, 120}) {
    GlyphAtlas& atlas = font.Atlas(size);
    font.RasteriseDigits(atlas);
    atlas.Get(font.GlyphIndex(U'x'));
    size_t inked = 0;
    for (char32_t c : std::u32string(U"0123456789x")) {
      const GlyphAtlas::Glyph& g = atlas.Get(font.GlyphIndex(c));
      inked += static_cast<size_t>(g.width) * static_cast<size_t>(g.height);
    }
    EXPECT_EQ(atlas.pageCount(), 1u) << size;
    EXPECT_LE(atlas.pageBytes(), 4 * inked) << size;  // not a full page of a hundred glyphs
  }
  const Font::AtlasMemory memory = font.atlasMemory();
  EXPECT_EQ(memory.sizes, 3u);
  EXPECT_EQ(memory.pages, 3u);
  EXPECT_EQ(memory.bytes, font.Atlas(54).pageBytes() + font.Atlas(86).pageBytes() + font.Atlas(120).pageBytes());
}

TEST(FontTest, MissingFontIsLoggedOnceAndDrawsNothing) {
  log::LogCapture errors;
  EXPECT_EQ(Font::Get("/nonexistent/font.ttf"), nullptr);
  EXPECT_EQ(Font::Get("/nonexistent/font.ttf"), nullptr);
  EXPECT_EQ(errors.Count("/nonexistent/font.ttf"), 1u);
  EXPECT_THROW(Font(TUMBIX_SOURCE_DIR "/CMakeLists.txt"), std::runtime_error);  // not a font

  ui_test::UITestScene ui;
  auto& t = ui.Element("L", {}).AddComponent<Text>();
  t.text = "hello";
  t.font = "/nonexistent/font.ttf";
  EXPECT_TRUE(ui.Quads().empty());
  EXPECT_EQ(t.textBounds(), (ScreenRect{0, 0, 0, 0}));
}

TEST(TextLayoutTest, Utf8Decoding) {
  EXPECT_EQ(DecodeUtf8("A\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"), (std::u32string{U'A', U'\u00e9', U'\u20ac', U'\U0001F600'}));
  EXPECT_EQ(DecodeUtf8("a\xff" "b\xc3"), (std::u32string{U'a', U'\uFFFD', U'b', U'\uFFFD'}));
}

TEST(TextLayoutTest, AtlasSizesAreExactWhenSmallAndLadderedWhenLarge) {
  struct Case {
    float pixels;
    int atlas;
  };
  for (const Case c : {Case{0.2f, 1}, Case{12.4f, 12}, Case{40, 40}, Case{48, 48}, Case{52, 54}, Case{1000, 256}}) {
    EXPECT_EQ(AtlasSizeFor(c.pixels), c.atlas) << c.pixels;
  }
  // Every size up to 256 pixels is drawn from an atlas within 6.25 % of it.
  for (float px = 1; px <= 256; px += 0.5f) {
    EXPECT_LE(std::abs(static_cast<float>(AtlasSizeFor(px)) / px - 1.0f), 0.0625f + 0.5f / px) << px;
  }
}

TEST_F(TextTest, AlignmentPlacesTheGlyphsInTheRectangle) {
  text->text = "0123";  // digits: no descenders, so ink sits between the baseline and the cap height
  struct Case {
    TextAnchor anchor;
    int column;  // 0 left, 1 centre, 2 right
    int row;     // 0 upper, 1 middle, 2 lower
  };
  const std::vector<Case> cases = {
      {TextAnchor::UpperLeft, 0, 0},    {TextAnchor::UpperCenter, 1, 0}, {TextAnchor::UpperRight, 2, 0},
      {TextAnchor::MiddleLeft, 0, 1},   {TextAnchor::MiddleCenter, 1, 1}, {TextAnchor::MiddleRight, 2, 1},
      {TextAnchor::LowerLeft, 0, 2},    {TextAnchor::LowerCenter, 1, 2}, {TextAnchor::LowerRight, 2, 2},
  };
  const float em = 40.0f;  // 80 units at half scale
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.anchor));
    text->alignment = c.anchor;
    const ScreenRect ink = text->textBounds();
    ASSERT_GT(ink.width, 0.0f);
    EXPECT_EQ(text->screenRect(), kLabel);
    EXPECT_GE(ink.x, kLabel.x);
    EXPECT_LE(Right(ink), Right(kLabel));
    EXPECT_GE(ink.y, kLabel.y);
    EXPECT_LE(Bottom(ink), Bottom(kLabel));
    const float leftGap = ink.x - kLabel.x, rightGap = Right(kLabel) - Right(ink);
    const float topGap = ink.y - kLabel.y, bottomGap = Bottom(kLabel) - Bottom(ink);
    switch (c.column) {
      case 0: EXPECT_LT(leftGap, 0.15f * em); break;
      case 1: EXPECT_NEAR(leftGap, rightGap, 2.0f); break;
      default: EXPECT_LT(rightGap, 0.15f * em); break;
    }
    switch (c.row) {
      case 0: EXPECT_NEAR(topGap, (0.928f - 0.729f) * em, 2.0f); break;  // ascent above the digits' tops
      case 1: EXPECT_NEAR(topGap, bottomGap, 0.1f * em); break;
      default: EXPECT_NEAR(bottomGap, 0.236f * em, 2.0f); break;       // the descent below the baseline
    }
  }
}

TEST_F(TextTest, WrapsBetweenWordsWithinTheWidth) {
  text->text = "one two three four five six";
  text->fontSize = 60;
  const int wrapped = text->lineCount();
  EXPECT_GE(wrapped, 2);
  for (const UIQuad& q : ui.Quads()) {
    EXPECT_GE(q.rect.x, kLabel.x);
    EXPECT_LE(Right(q.rect), Right(kLabel) + 0.5f);
  }
  text->wrap = false;
  EXPECT_EQ(text->lineCount(), 1);
  EXPECT_GT(Right(text->textBounds()), Right(kLabel));  // runs past the rectangle
  text->text = "one\ntwo\n\nthree";
  EXPECT_EQ(text->lineCount(), 4);
  text->wrap = true;
  text->text = "Supercalifragilisticexpialidocious";  // one word wider than the box breaks inside
  EXPECT_GE(text->lineCount(), 2);
  EXPECT_LE(Right(text->textBounds()), Right(kLabel) + 0.5f);
}

TEST_F(TextTest, QuadsSampleTheFontAtlas) {
  text->text = "12/50";
  const std::vector<UIQuad> quads = ui.Quads();
  ASSERT_EQ(quads.size(), 5u);
  for (const UIQuad& q : quads) {
    ASSERT_NE(q.texture, nullptr);
    EXPECT_EQ(q.texture->channels, 1);
    EXPECT_EQ(q.color, Color::Black());
    EXPECT_EQ(q.clip, (ScreenRect{0, 0, 540, 960}));
    EXPECT_GE(q.uv.x, 0.0f);
    EXPECT_LE(q.uv.z, 1.0f);
    EXPECT_LT(q.uv.x, q.uv.z);
    // The quad is the glyph's pixels at the size drawn (40 px from a 40 px atlas: one to one).
    EXPECT_FLOAT_EQ(q.rect.width, (q.uv.z - q.uv.x) * static_cast<float>(q.texture->width));
  }
  EXPECT_LT(quads[0].rect.x, quads[1].rect.x);  // left to right
  text->color.a = 0.0f;
  EXPECT_TRUE(ui.Quads().empty());
}

TEST_F(TextTest, TextGrowsWithTheWindow) {
  text->text = "100";
  text->alignment = TextAnchor::MiddleCenter;
  const ScreenRect small = text->textBounds();
  ui.scene.System<Screen>().SetSize(1080, 1920);
  const ScreenRect large = text->textBounds();
  EXPECT_NEAR(large.width, 2.0f * small.width, 3.0f);
  EXPECT_NEAR(large.height, 2.0f * small.height, 3.0f);
  EXPECT_NEAR(large.x + large.width / 2, 540.0f, 2.0f);
  EXPECT_NEAR(large.y + large.height / 2, 960.0f, 0.2f * 80.0f);
}

TEST_F(TextTest, PreferredSizeGrowsWithTheText) {
  text->text = "1";
  const Vec2 one = text->preferredSize();
  text->text = "1111";
  const Vec2 four = text->preferredSize();
  EXPECT_NEAR(four.x, 4.0f * one.x, 4.0f);
  EXPECT_NEAR(one.y, 80.0f * (0.928f + 0.236f), 2.0f);  // one line, in canvas units
  text->text = "";
  EXPECT_EQ(text->preferredSize(), Vec2(0.0f));
}

// A label keeps its quads from frame to frame. After every change of what they come from they
// differ from the ones before and are those a label drawn for the first time makes.
TEST(TextQuadsTest, KeptQuadsFollowEveryChangeOfWhatTheyComeFrom) {
  ui_test::UITestScene ui;
  GameObject& panel = ui.Element("Panel", ui_test::Stretch());
  panel.AddComponent<RectMask>();
  GameObject& label = ui.Element("Label", {.size = {600, 300}}, &panel);
  Text& text = label.AddComponent<Text>();
  text.fontSize = 74;  // 37 px: a size no other test draws, so its glyph page starts small here
  text.text = "12/50";
  GameObject& other = ui.Element("Other", {.size = {1000, 300}, .position = {0, 600}}, &panel);
  Text& otherText = other.AddComponent<Text>();
  otherText.fontSize = 74;
  otherText.color.a = 0.0f;  // draws nothing until the page case below
  const auto fresh = [&] {
    UINode node;
    EXPECT_TRUE(ui.canvas->Resolve(label, node));
    TextPlacer placer;
    std::vector<UIQuad> quads;
    placer.AppendQuads({text.text, text.fontSize, text.alignment, text.wrap, text.lineSpacing, text.font}, text.color, node, quads);
    return quads;
  };
  // The label's quads out of the canvas's (the other label's glyphs drawn after them).
  const auto drawn = [&] {
    std::vector<UIQuad> quads = ui.Quads();
    quads.resize(fresh().size());
    return quads;
  };
  RectTransform& rect = *label.GetComponent<RectTransform>();
  ASSERT_EQ(drawn().size(), 5u);
  test_support::ExpectEachChangeShows({
      {"text", [&] { text.text = "12 / 50\n7"; }},
      {"colour", [&] { text.color = {1, 0, 0, 1}; }},
      {"font size", [&] { text.fontSize = 70; }},
      {"font", [&] { text.font = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"; }},
      {"alignment", [&] { text.alignment = TextAnchor::UpperRight; }},
      {"place", [&] { rect.SetAnchoredPosition({10, 20}); }},
      {"size", [&] { rect.sizeDelta = {260, 300}; }},  // "12 / 50" wraps
      {"wrap", [&] { text.wrap = false; }},
      {"line spacing", [&] { text.lineSpacing = 1.5f; }},
      {"text, measured before it is drawn", [&] {
         text.text = "13 / 50\n7";
         text.preferredSize();
       }},
      {"parent's scale", [&] { panel.transform().SetLocalScale({0.9f, 0.9f, 1.0f}); }},
      {"clip", [&] { panel.GetComponent<RectTransform>()->sizeDelta = {-400, 0}; }},
      {"screen", [&] { ui.scene.System<Screen>().SetSize(600, 1000); }},
      {"glyph page grown by another label", [&] {
         otherText.color.a = 1.0f;
         otherText.fontSize = text.fontSize;
         otherText.font = text.font;
         otherText.text = "ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz";
         otherText.textBounds();  // its glyphs rasterised before the label draws
       }},
  }, drawn, fresh);
}
