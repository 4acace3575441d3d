#pragma once
// Places the glyphs of a text in a box: lines broken at '\n' and, when wrapping, between words
// (inside a word only when it alone is wider than the box), each line aligned left, centred or
// right, the block of lines at the top, middle or bottom of the box. Positions are pixels of the
// atlas size, relative to the box's top-left corner, y growing downwards.

#include <string>
#include <string_view>
#include <vector>

#include "engine/render/ui_quad.h"
#include "engine/ui/font.h"

namespace engine {

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

struct TextLayoutParams {
  int pixelSize = 16;  // the atlas size the layout is measured in
  float boxWidth = 0.0f;
  float boxHeight = 0.0f;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;
  float lineSpacing = 1.0f;  // times the font's line height
};

struct PlacedGlyph {
  const GlyphAtlas::Glyph* glyph = nullptr;  // has pixels (no entries for spaces)
  float x = 0.0f;                            // top-left corner of its pixels in the box
  float y = 0.0f;
};

struct TextLayout {
  std::vector<PlacedGlyph> glyphs;
  ScreenRect inkBounds{0, 0, 0, 0};  // the glyphs' pixels, in the box (zero size when none)
  int lineCount = 0;
  float width = 0.0f;   // widest line's advance
  float height = 0.0f;  // from the first line's ascent to the last one's descent
};

// Decodes UTF-8; a malformed byte becomes U+FFFD.
std::u32string DecodeUtf8(std::string_view text);
void DecodeUtf8(std::string_view text, std::u32string& out);

void LayoutText(Font& font, std::string_view text, const TextLayoutParams& params, TextLayout& out);

// The atlas size a text of `pixelSize` screen pixels is drawn from: exact up to 48 pixels, above
// that the nearest step of a 1.125 ladder (at most 256), scaled to fit; so an animated size
// bakes a handful of atlases, not one per pixel.
int AtlasSizeFor(float pixelSize);

}  // namespace engine
