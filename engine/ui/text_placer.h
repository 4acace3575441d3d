#pragma once
// Turns a text and its settings into glyph quads in a node's rectangle, keeping the layout
// until the text, its size on screen, the rectangle or a setting changes, and the quads until
// the layout, the node's place, its clip, the colour or a glyph page changes. Text and WorldText
// draw through it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/ui_quad.h"
#include "engine/ui/text_layout.h"
#include "engine/ui/ui_node.h"

namespace engine {

class Font;

struct TextStyle {
  const std::string& text;
  float fontSize;  // the em size in the node's local units
  TextAnchor alignment;
  bool wrap;
  float lineSpacing;
  const std::string& font;  // "" for the default font
};

class TextPlacer {
 public:
  struct Placement {
    const TextLayout* layout = nullptr;  // null: nothing to draw (no font, no text, no size)
    float scale = 1.0f;                  // screen pixels per atlas pixel, vertically
  };

  Placement Layout(const TextStyle& style, const UINode& node);
  // Rasterises the text's glyphs at every atlas size it is drawn from while its size on screen
  // grows from the node's present one to `maxScale` times that; a text and size already
  // prepared cost nothing.
  void Prepare(const TextStyle& style, const UINode& node, float maxScale);
  void AppendQuads(const TextStyle& style, const Color& color, const UINode& node, std::vector<UIQuad>& out);

 private:
  bool LoadFont(const std::string& font);
  // quads_ for the placement at `node`.
  void MakeQuads(const Placement& p, const Color& color, const UINode& node);

  struct CacheKey {
    std::string text;
    std::string font;
    int atlasSize = 0;
    float boxWidth = 0.0f;
    float boxHeight = 0.0f;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    float lineSpacing = 1.0f;
  };

  // What the kept quads were made from, beside the text and font, which key_ holds while no
  // layout was made since.
  struct QuadKey {
    uint64_t layout = 0;    // layoutBuilds_ then
    uint64_t textures = 0;  // TextureVersionsIssued() then: no glyph page has grown or changed since
    float fontSize = 0.0f;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    float lineSpacing = 1.0f;
    ScreenRect rect;
    ScreenRect clip;
    Vec2 pixelsPerUnit{0.0f};
    Color color;
    bool operator==(const QuadKey&) const = default;
  };

  std::shared_ptr<Font> font_;
  std::string fontLoaded_;
  bool fontTried_ = false;
  CacheKey key_;
  TextLayout layout_;
  bool hasLayout_ = false;
  uint64_t layoutBuilds_ = 0;  // grows whenever layout_ is made anew
  QuadKey quadKey_;
  std::vector<UIQuad> quads_;  // the last quads made, for quadKey_
  bool hasQuads_ = false;
  std::string preparedText_;  // what Prepare last rasterised, for its sizes
  float preparedFrom_ = 0.0f;
  float preparedTo_ = 0.0f;
};

// The smallest rectangle holding every quad (zero size for none).
ScreenRect BoundsOf(const std::vector<UIQuad>& quads);

}  // namespace engine
