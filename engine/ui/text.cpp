/*
 * Connects a text label's fields to the TextPlacer that lays it out and caches its quads. Drawing
 * uses the node it is given, whereas the queries first resolve one through the nearest Canvas and
 * return zeros when that fails. Both pass the current style each time, so the placer notices
 * changed fields by itself.
 */
#include "engine/ui/text.h"

#include "engine/assets/registry.h"
#include "engine/ui/canvas.h"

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

// Replaces the white that Graphic starts with.
Text::Text() { color = Color::Black(); }

void Text::AppendQuads(const UINode& node, std::vector<UIQuad>& out) const { placer_.AppendQuads(style(), color, node, out); }

bool Text::ResolveNode(UINode& node) const {
  const Canvas* canvas = Canvas::Of(gameObject());
  return canvas != nullptr && canvas->Resolve(gameObject(), node);
}

ScreenRect Text::screenRect() const {
  UINode node;
  return ResolveNode(node) ? node.screenRect : ScreenRect{0, 0, 0, 0};
}

// Quads carry their clip beside an uncut rectangle, so a partly masked text still reports whole
// glyphs. Full transparency gives an empty box.
ScreenRect Text::textBounds() const {
  UINode node;
  if (!ResolveNode(node)) return {0, 0, 0, 0};
  // The very quads that are drawn, so the box is what a screenshot shows.
  std::vector<UIQuad> quads;
  AppendQuads(node, quads);
  return BoundsOf(quads);
}

int Text::lineCount() const {
  UINode node;
  if (!ResolveNode(node)) return 0;
  const TextPlacer::Placement p = placer_.Layout(style(), node);
  // There is no layout for an empty text, an unusable font or a size that is not positive.
  return p.layout != nullptr ? p.layout->lineCount : 0;
}

Vec2 Text::preferredSize() const {
  UINode node;
  if (!ResolveNode(node)) return Vec2(0.0f);
  // Line breaks in the text itself still count.
  node.screenRect.width = 1e9f;  // nothing wraps
  const TextPlacer::Placement p = placer_.Layout(style(), node);
  if (p.layout == nullptr) return Vec2(0.0f);
  // Converts atlas pixels to canvas units. Font size 40 at 2 pixels per unit wants 80 pixels and
  // uses atlas size 77, so a width of 154 becomes 154 * (80 / 77) / 2 = 80 units.
  return Vec2(p.layout->width, p.layout->height) * (p.scale / node.pixelsPerUnit.y);
}

}  // namespace engine
