#pragma once
// Something a UI element draws: an image or a text. It has a colour (with alpha) and may be a
// ray-cast target, which makes it count in UIRaycast and receive presses for its button.

#include <vector>

#include "engine/core/component.h"
#include "engine/ui/ui_element_index.h"
#include "engine/core/math.h"
#include "engine/render/ui_quad.h"
#include "engine/ui/ui_node.h"

namespace engine {

class Graphic : public UIPart {
 public:
  Color color = Color::White();
  bool raycastTarget = true;

  // Appends the quads of this graphic placed at `node`, clipped to node.clip; it may leave out
  // quads that lie wholly outside the clip (they would not show).
  virtual void AppendQuads(const UINode& node, std::vector<UIQuad>& out) const = 0;

  // Sets the alpha, keeping r, g and b.
  void SetAlpha(float alpha) { color.a = alpha; }
};

}  // namespace engine
