#pragma once
// A rectangle filled with a sprite, or with plain colour when it has none. The colour multiplies
// the sprite; its alpha makes the image see-through (a fade cover, a hidden flag).

#include "engine/ui/graphic.h"
#include "engine/ui/sprite.h"

namespace engine {

class Image : public Graphic {
 public:
  SpriteRef sprite;

  void AppendQuads(const UINode& node, std::vector<UIQuad>& out) const override;
};

}  // namespace engine
