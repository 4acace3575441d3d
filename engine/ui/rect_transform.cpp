/*
 * Computes a UI element's rectangle from its anchors, pivot, added size and local position. RectIn
 * does the arithmetic for a given parent rectangle, while size() and screenRect() have the nearest
 * Canvas resolve the element and give zeros if that fails. No result is kept here, so each query
 * starts afresh.
 */
#include "engine/ui/rect_transform.h"

#include "engine/assets/registry.h"
#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(RectTransform) {
  type.Field("anchorMin", &RectTransform::anchorMin)
      .Field("anchorMax", &RectTransform::anchorMax)
      .Field("pivot", &RectTransform::pivot)
      .Field("sizeDelta", &RectTransform::sizeDelta);
}

Vec2 RectTransform::anchoredPosition() const { return Vec2(transform().localPosition()); }

void RectTransform::SetAnchoredPosition(Vec2 position) {
  const Vec3& local = transform().localPosition();
  // z goes back unchanged, as layout places only x and y.
  transform().SetLocalPosition({position.x, position.y, local.z});
}

// The position stays, so a non-zero one still shifts the stretched rectangle.
void RectTransform::Stretch() {
  anchorMin = Vec2(0.0f);
  anchorMax = Vec2(1.0f);
  sizeDelta = Vec2(0.0f);
}

// On one axis, with a parent from 0 to 200, anchors and pivot at 0.5, sizeDelta 100 and position
// 10, the anchor box is the point 100, the pivot lands at 110 and the result runs from 60 to 160.
UIRect RectTransform::RectIn(const UIRect& parentRect) const {
  const Vec2 parentSize = parentRect.size();
  const Vec2 boxMin = parentRect.min + anchorMin * parentSize;
  const Vec2 boxMax = parentRect.min + anchorMax * parentSize;
  const Vec2 size = (boxMax - boxMin) + sizeDelta;
  const Vec2 pivotAt = boxMin + (boxMax - boxMin) * pivot + anchoredPosition();
  const Vec2 min = pivotAt - pivot * size;
  return {min, min + size};
}

Canvas* RectTransform::canvas() const { return Canvas::Of(gameObject()); }

Vec2 RectTransform::size() const {
  UINode node;
  const Canvas* c = canvas();
  return c != nullptr && c->Resolve(gameObject(), node) ? node.rect.size() : Vec2(0.0f);
}

ScreenRect RectTransform::screenRect() const {
  UINode node;
  const Canvas* c = canvas();
  return c != nullptr && c->Resolve(gameObject(), node) ? node.screenRect : ScreenRect{0, 0, 0, 0};
}

}  // namespace engine
