#include "engine/ui/ui_node.h"

#include "engine/core/game_object.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_element_index.h"
#include "engine/ui/vertical_layout_group.h"

namespace engine {
namespace {

template <class T>
const T* Enabled(const Ref<T>& part) {
  const T* c = part.Get();
  return c != nullptr && c->enabled() ? c : nullptr;
}

// Finishes a node whose `rect` (in the parent's local space) is known.
UINode Finish(const UINode& parent, GameObject& child, const UIElementParts* parts, UIRect rect, Vec2 pivot,
              const UIScreenMapping& mapping) {
  UINode node;
  node.object = &child;
  node.parts = parts;
  node.rect = rect;
  // Scaling about the pivot point: frame(q) = parent(pp + s (q - pp)).
  const Vec3& scale = child.transform().localScale();
  if (scale.x == 1.0f && scale.y == 1.0f) {
    // Most elements: the parent's frame as it is (the general form gives the same numbers).
    node.frame = parent.frame;
    node.pixelsPerUnit = parent.pixelsPerUnit;
  } else {
    const Vec2 s(scale);
    const Vec2 pp = rect.min + pivot * rect.size();
    node.frame.scale = parent.frame.scale * s;
    node.frame.offset = parent.frame.offset + parent.frame.scale * pp * (Vec2(1.0f) - s);
    node.pixelsPerUnit = glm::abs(node.frame.scale) * mapping.scale;
  }
  node.screenRect = mapping.ToScreen({node.frame.Apply(rect.min), node.frame.Apply(rect.max)});
  node.clip = parent.childClip;
  const bool masked = parts != nullptr && Enabled(parts->mask) != nullptr;
  node.childClip = masked ? Intersect(node.clip, node.screenRect) : node.clip;
  return node;
}

}  // namespace

UINode CanvasRootNode(GameObject& canvasObject, const UIElementParts* parts, Vec2 canvasSize, const UIScreenMapping& mapping) {
  UINode node;
  node.object = &canvasObject;
  node.parts = parts;
  node.rect = {Vec2(0.0f), canvasSize};
  node.screenRect = mapping.ToScreen(node.rect);
  node.pixelsPerUnit = Vec2(mapping.scale);
  node.clip = node.screenRect;  // nothing draws outside the screen: a mask here changes nothing
  node.childClip = node.clip;
  return node;
}

UIChildPlacer::UIChildPlacer(const UINode& parent, const UIScreenMapping& mapping) : parent_(parent), mapping_(mapping) {
  if (parent.parts != nullptr) layout_ = Enabled(parent.parts->layout);
  if (layout_ != nullptr) cursor_ = layout_->paddingTop;
}

UINode UIChildPlacer::Place(GameObject& child, const UIElementParts* parts) {
  const RectTransform* rt = parts != nullptr ? parts->rectTransform.Get() : nullptr;
  UIRect rect = parent_.rect;
  Vec2 pivot(0.5f);
  if (rt != nullptr) {
    rect = rt->RectIn(parent_.rect);
    pivot = rt->pivot;
  } else {
    const Vec2 offset(child.transform().localPosition());
    rect.min += offset;
    rect.max += offset;
  }
  if (layout_ != nullptr) {
    // The group owns the vertical placement: the child's top sits below the ones before it.
    const float height = rect.size().y;
    rect.max.y = parent_.rect.max.y - cursor_;
    rect.min.y = rect.max.y - height;
    cursor_ += height + layout_->spacing;
  }
  return Finish(parent_, child, parts, rect, pivot, mapping_);
}

}  // namespace engine
