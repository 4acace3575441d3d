#pragma once
// A text label: a UTF-8 string drawn in its element's rectangle with a font size in canvas
// units (the em size), a colour and an alignment. The glyphs come from the font's atlas for the
// size the text has on screen.
//
// screenRect() is the element's rectangle; textBounds() the pixels the glyphs cover, where a
// screenshot shows the text.

#include <string>

#include "engine/ui/graphic.h"
#include "engine/ui/text_layout.h"
#include "engine/ui/text_placer.h"

namespace engine {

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
  TextStyle style() const { return {text, fontSize, alignment, wrap, lineSpacing, font}; }
  bool ResolveNode(UINode& node) const;

  mutable TextPlacer placer_;  // a cache: drawing a text does not change it
};

}  // namespace engine
