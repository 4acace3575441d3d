#include "engine/ui/text_placer.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/font.h"
#include "engine/ui/texture_version.h"

namespace engine {

bool TextPlacer::LoadFont(const std::string& font) {
  if (!fontTried_ || fontLoaded_ != font) {
    font_ = Font::Get(font);
    fontLoaded_ = font;
    fontTried_ = true;
    hasLayout_ = false;
    preparedText_.clear();
  }
  return font_ != nullptr;
}

TextPlacer::Placement TextPlacer::Layout(const TextStyle& style, const UINode& node) {
  const float pixelSize = style.fontSize * node.pixelsPerUnit.y;
  if (!LoadFont(style.font) || style.text.empty() || !(pixelSize > 0.0f)) return {};
  const int atlasSize = AtlasSizeFor(pixelSize);
  const float scale = pixelSize / static_cast<float>(atlasSize);
  // The box in atlas pixels; x is also corrected for a scale that differs between the axes.
  const float squash = node.pixelsPerUnit.x / node.pixelsPerUnit.y;
  const float boxWidth = node.screenRect.width / (scale * squash);
  const float boxHeight = node.screenRect.height / scale;
  // Compared in place: an unchanged label costs no allocation per frame.
  const bool same = hasLayout_ && key_.atlasSize == atlasSize && key_.boxWidth == boxWidth && key_.boxHeight == boxHeight &&
                    key_.alignment == style.alignment && key_.wrap == style.wrap && key_.lineSpacing == style.lineSpacing &&
                    key_.text == style.text && key_.font == style.font;
  if (!same) {
    key_ = {style.text, style.font, atlasSize, boxWidth, boxHeight, style.alignment, style.wrap, style.lineSpacing};
    const TextLayoutParams params{atlasSize, boxWidth, boxHeight, style.alignment, style.wrap, style.lineSpacing};
    LayoutText(*font_, style.text, params, layout_);
    hasLayout_ = true;
    ++layoutBuilds_;
  }
  return {&layout_, scale};
}

void TextPlacer::Prepare(const TextStyle& style, const UINode& node, float maxScale) {
  const float from = style.fontSize * node.pixelsPerUnit.y;
  // A hair beyond: the scale reaches the screen through a few products that may round upwards.
  const float to = from * std::max(maxScale, 1.0f) * 1.0001f;
  if (!LoadFont(style.font) || style.text.empty() || !(from > 0.0f)) return;
  if (preparedText_ == style.text && preparedFrom_ == from && preparedTo_ == to) return;
  TextLayout scratch;
  int last = 0;
  // Half a pixel apart: no atlas size between two steps is skipped (they are whole pixels).
  for (float px = from;; px = std::min(px + 0.5f, to)) {
    const int atlasSize = AtlasSizeFor(px);
    if (atlasSize != last) LayoutText(*font_, style.text, {atlasSize, 0.0f, 0.0f, style.alignment, false, style.lineSpacing}, scratch);
    last = atlasSize;
    if (px >= to) break;
  }
  preparedText_ = style.text;
  preparedFrom_ = from;
  preparedTo_ = to;
}

void TextPlacer::AppendQuads(const TextStyle& style, const Color& color, const UINode& node, std::vector<UIQuad>& out) {
  if (color.a <= 0.0f) return;
  // A label that did not change since its last draw draws the quads it made then, without a look
  // at its layout: while no layout was made since, key_ holds the text and font they show.
  QuadKey key{layoutBuilds_, TextureVersionsIssued(), style.fontSize, style.alignment, style.wrap, style.lineSpacing,
              node.screenRect, node.clip, node.pixelsPerUnit, color};
  if (!hasQuads_ || !(key == quadKey_) || key_.text != style.text || key_.font != style.font) {
    const Placement p = Layout(style, node);
    hasQuads_ = p.layout != nullptr;
    if (!hasQuads_) return;
    // As they are once the layout is made (it may have rasterised glyphs).
    key.layout = layoutBuilds_;
    key.textures = TextureVersionsIssued();
    quadKey_ = key;
    MakeQuads(p, color, node);
  }
  out.insert(out.end(), quads_.begin(), quads_.end());
}

void TextPlacer::MakeQuads(const Placement& p, const Color& color, const UINode& node) {
  quads_.clear();
  // The layout's room (the text's length and a few more), so that a number growing by a digit
  // takes none.
  if (quads_.capacity() < p.layout->glyphs.size()) quads_.reserve(p.layout->glyphs.capacity());
  const float sx = p.scale * node.pixelsPerUnit.x / node.pixelsPerUnit.y;
  const float sy = p.scale;
  // A label scrolled out of its list makes no quads at all.
  const ScreenRect& ink = p.layout->inkBounds;
  const ScreenRect inkOnScreen{node.screenRect.x + ink.x * sx - 1.0f, node.screenRect.y + ink.y * sy - 1.0f, ink.width * sx + 2.0f,
                               ink.height * sy + 2.0f};
  if (!Overlaps(inkOnScreen, node.clip)) return;
  for (const PlacedGlyph& placed : p.layout->glyphs) {
    const GlyphAtlas::Glyph& g = *placed.glyph;
    const float pageW = static_cast<float>(g.page->width);
    const float pageH = static_cast<float>(g.page->height);
    UIQuad quad;
    // Whole pixels: a glyph drawn at its atlas size then maps texel to pixel.
    quad.rect = {std::round(node.screenRect.x + placed.x * sx), std::round(node.screenRect.y + placed.y * sy),
                 static_cast<float>(g.width) * sx, static_cast<float>(g.height) * sy};
    quad.color = color;
    quad.texture = g.page;
    quad.uv = {static_cast<float>(g.x) / pageW, static_cast<float>(g.y) / pageH, static_cast<float>(g.x + g.width) / pageW,
               static_cast<float>(g.y + g.height) / pageH};
    quad.clip = node.clip;
    quads_.push_back(quad);
  }
}

ScreenRect BoundsOf(const std::vector<UIQuad>& quads) {
  if (quads.empty()) return {0, 0, 0, 0};
  float x0 = quads[0].rect.x, y0 = quads[0].rect.y, x1 = x0, y1 = y0;
  for (const UIQuad& q : quads) {
    x0 = std::min(x0, q.rect.x);
    y0 = std::min(y0, q.rect.y);
    x1 = std::max(x1, q.rect.x + q.rect.width);
    y1 = std::max(y1, q.rect.y + q.rect.height);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace engine
