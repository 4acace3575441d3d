#pragma once
// The rectangle of a UI element, beside its Transform, placed in its parent's rectangle:
//
//   anchorMin, anchorMax  corners of the anchor box, as fractions of the parent's rectangle
//                         (equal: a point; apart: the element stretches with the parent)
//   pivot                 the point of the element (fractions of its own size) that its position
//                         places and that its scale works around
//   sizeDelta             the size added to the anchor box (its whole size when the anchors meet)
//   position              the Transform's local x and y: the pivot's offset from the anchor point
//
// The Transform's local scale scales the element and everything under it about the pivot;
// rotation is not used by UI layout. An object under a Canvas without a RectTransform fills its
// parent's rectangle.

#include "engine/core/component.h"
#include "engine/ui/ui_element_index.h"
#include "engine/core/math.h"
#include "engine/render/ui_quad.h"
#include "engine/ui/ui_geometry.h"

namespace engine {

class Canvas;

class RectTransform : public UIPart {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 sizeDelta{100.0f, 100.0f};

  // The Transform's local x and y.
  Vec2 anchoredPosition() const;
  void SetAnchoredPosition(Vec2 position);
  void SetAnchors(Vec2 min, Vec2 max) {
    anchorMin = min;
    anchorMax = max;
  }
  // Stretches over the whole parent (anchors 0..1, no size added).
  void Stretch();

  // This element's rectangle in its parent's local space, given the parent's rectangle.
  UIRect RectIn(const UIRect& parentRect) const;

  // The nearest Canvas above (or on) this element; null when it is under none.
  Canvas* canvas() const;
  // Size in canvas units and rectangle in screen pixels, laid out for the scene's Screen.
  // Empty when the element is not under an active canvas.
  Vec2 size() const;
  ScreenRect screenRect() const;
};

}  // namespace engine
