#pragma once
// A text label: a UTF-8 string drawn in its element's rectangle with a font size in canvas
// units (the em size), a colour and an alignment. The glyphs come from the font's atlas for the
// size the text has on screen.
//
// screenRect() is the element's rectangle; textBounds() the pixels the glyphs cover, where a
// screenshot shows the text.

#include <memory>
#include <string>

#include "engine/ui/graphic.h"
#include "engine/ui/text_layout.h"

namespace engine {

class Font;

class Text : public Graphic {
 public:
  Text();

  std::string text;
  float fontSize = 40.0f;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;          // break lines that are wider than the rectangle
  float lineSpacing = 1.0f;  // times the font's line height
  std::string font;          // a font file; "" for the default font

  void SetText(std::string value) { text = std::move(value); }

  void AppendQuads(const UINode& node, std::vector<UIQuad>& out) const override;

  // For the scene's Screen; empty when the element is not drawn (inactive, under no canvas).
  ScreenRect screenRect() const;
  ScreenRect textBounds() const;
  int lineCount() const;
  // The size the text needs without wrapping, in canvas units.
  Vec2 preferredSize() const;

 private:
  // The layout for a node, redone only when the text, size, box or settings changed. Null when
  // the font cannot be loaded or nothing is to be drawn.
  struct Placement {
    const TextLayout* layout = nullptr;
    float scale = 1.0f;  // screen pixels per atlas pixel, vertically
  };
  Placement Layout(const UINode& node) const;
  bool ResolveNode(UINode& node) const;

  struct CacheKey {
    std::string text;
    std::string font;
    int atlasSize = 0;
    float boxWidth = 0.0f;
    float boxHeight = 0.0f;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    float lineSpacing = 1.0f;
    bool operator==(const CacheKey&) const = default;
  };
  mutable std::shared_ptr<Font> font_;
  mutable std::string fontLoaded_ = "\x01";  // what font_ was loaded for; never a real name at first
  mutable CacheKey key_;
  mutable TextLayout layout_;
  mutable bool hasLayout_ = false;
};

}  // namespace engine
