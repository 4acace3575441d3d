#include "engine/ui/text.h"

#include <cmath>

#include "engine/assets/registry.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"

namespace engine {

ENGINE_REGISTER_ENUM(TextAnchor, {"UpperLeft", TextAnchor::UpperLeft}, {"UpperCenter", TextAnchor::UpperCenter},
                     {"UpperRight", TextAnchor::UpperRight}, {"MiddleLeft", TextAnchor::MiddleLeft},
                     {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
                     {"LowerLeft", TextAnchor::LowerLeft}, {"LowerCenter", TextAnchor::LowerCenter},
                     {"LowerRight", TextAnchor::LowerRight});

ENGINE_REGISTER_COMPONENT(Text) {
  type.Field("text", &Text::text)
      .Field("fontSize", &Text::fontSize)
      .Field("alignment", &Text::alignment)
      .Field("wrap", &Text::wrap)
      .Field("lineSpacing", &Text::lineSpacing)
      .Field("font", &Text::font)
      .Field("color", &Text::color)
      .Field("raycastTarget", &Text::raycastTarget);
}

Text::Text() { color = Color::Black(); }

Text::Placement Text::Layout(const UINode& node) const {
  if (fontLoaded_ != font) {
    font_ = Font::Get(font);
    fontLoaded_ = font;
    hasLayout_ = false;
  }
  const float pixelSize = fontSize * node.pixelsPerUnit.y;
  if (font_ == nullptr || text.empty() || !(pixelSize > 0.0f)) return {};
  const int atlasSize = AtlasSizeFor(pixelSize);
  const float scale = pixelSize / static_cast<float>(atlasSize);
  // The box in atlas pixels; x is also corrected for a scale that is not the same on both axes.
  const float squash = node.pixelsPerUnit.x / node.pixelsPerUnit.y;
  CacheKey key{text, font, atlasSize, node.screenRect.width / (scale * squash), node.screenRect.height / scale,
               alignment, wrap, lineSpacing};
  if (!hasLayout_ || !(key == key_)) {
    TextLayoutParams params{atlasSize, key.boxWidth, key.boxHeight, alignment, wrap, lineSpacing};
    LayoutText(*font_, text, params, layout_);
    key_ = std::move(key);
    hasLayout_ = true;
  }
  return {&layout_, scale};
}

void Text::AppendQuads(const UINode& node, std::vector<UIQuad>& out) const {
  if (color.a <= 0.0f) return;
  const Placement p = Layout(node);
  if (p.layout == nullptr) return;
  const float sx = p.scale * node.pixelsPerUnit.x / node.pixelsPerUnit.y;
  const float sy = p.scale;
  for (const PlacedGlyph& placed : p.layout->glyphs) {
    const GlyphAtlas::Glyph& g = *placed.glyph;
    const float pageW = static_cast<float>(g.page->width);
    const float pageH = static_cast<float>(g.page->height);
    UIQuad quad;
    quad.rect = {std::round(node.screenRect.x + placed.x * sx), std::round(node.screenRect.y + placed.y * sy),
                 static_cast<float>(g.width) * sx, static_cast<float>(g.height) * sy};
    quad.color = color;
    quad.texture = g.page;
    quad.uv = {static_cast<float>(g.x) / pageW, static_cast<float>(g.y) / pageH, static_cast<float>(g.x + g.width) / pageW,
               static_cast<float>(g.y + g.height) / pageH};
    quad.clip = node.clip;
    out.push_back(quad);
  }
}

bool Text::ResolveNode(UINode& node) const {
  const Canvas* canvas = Canvas::Of(gameObject());
  return canvas != nullptr && canvas->Resolve(gameObject(), node);
}

ScreenRect Text::screenRect() const {
  UINode node;
  return ResolveNode(node) ? node.screenRect : ScreenRect{0, 0, 0, 0};
}

ScreenRect Text::textBounds() const {
  UINode node;
  if (!ResolveNode(node)) return {0, 0, 0, 0};
  // The same quads that are drawn, so the box is exactly what a screenshot shows.
  std::vector<UIQuad> quads;
  AppendQuads(node, quads);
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

int Text::lineCount() const {
  UINode node;
  if (!ResolveNode(node)) return 0;
  const Placement p = Layout(node);
  return p.layout != nullptr ? p.layout->lineCount : 0;
}

Vec2 Text::preferredSize() const {
  UINode node;
  if (!ResolveNode(node)) return Vec2(0.0f);
  node.screenRect.width = 1e9f;  // nothing wraps
  const Placement p = Layout(node);
  if (p.layout == nullptr) return Vec2(0.0f);
  return Vec2(p.layout->width * p.scale / node.pixelsPerUnit.y, p.layout->height * p.scale / node.pixelsPerUnit.y);
}

}  // namespace engine
