#pragma once
// A screen-space UI root. Its element covers the whole screen in canvas units: the reference
// resolution (1080 x 1920, portrait) scaled to the screen:
//
//   Expand              the whole reference area stays visible; the canvas grows along the
//                       screen's longer side (the default: nothing laid out for the reference
//                       screen falls off a wider or taller one)
//   Shrink              the reference area fills the screen; it is cut along the longer side
//   MatchWidthOrHeight  the scale follows the width (0), the height (1), or between
//
// The canvas draws its tree in sibling order, depth first (later siblings in front), and is a
// UIQuadSource: while enabled it is in the scene's UIQuadSources, drawn by sortingOrder. A
// Canvas further down a canvas's tree starts a separate root over the whole screen.

#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/ui_quad.h"
#include "engine/ui/ui_element_index.h"
#include "engine/ui/ui_node.h"

namespace engine {

enum class CanvasScaleMode { Expand, Shrink, MatchWidthOrHeight };

class Canvas : public UIPart, public UIQuadSource {
 public:
  Vec2 referenceResolution{1080.0f, 1920.0f};
  CanvasScaleMode scaleMode = CanvasScaleMode::Expand;
  float matchWidthOrHeight = 0.0f;
  int sortingOrder = 0;

  // The nearest enabled Canvas on `element` or above it; null when there is none.
  static Canvas* Of(const GameObject& element);

  // Screen pixels per canvas unit, and the canvas size in canvas units, for a screen size.
  float ScaleFactor(int screenWidth, int screenHeight) const;
  Vec2 CanvasSize(int screenWidth, int screenHeight) const;

  // Visits this canvas's active elements in drawing order (back to front), each with its node.
  template <class Visit>
  void Walk(int screenWidth, int screenHeight, Visit&& visit) {
    WalkNodes(screenWidth, screenHeight, &visit, [](void* v, const UINode& node) { (*static_cast<std::remove_reference_t<Visit>*>(v))(node); });
  }

  // The node of one element of this canvas for the scene's Screen (or the given size). False
  // when the element is inactive or not in this canvas's tree.
  bool Resolve(const GameObject& element, UINode& out) const;
  bool Resolve(const GameObject& element, int screenWidth, int screenHeight, UINode& out) const;

  void CollectUIQuads(int screenWidth, int screenHeight, std::vector<UIQuad>& out) override;
  int sortOrder() const override { return sortingOrder; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  using NodeCallback = void (*)(void* context, const UINode& node);
  void WalkNodes(int screenWidth, int screenHeight, void* context, NodeCallback callback);
  void WalkChildren(const UINode& parent, const UIScreenMapping& mapping, const UIElementIndex& index, void* context,
                    NodeCallback callback);
  // The drawing walk: the node's quads, then its children's, leaving out what cannot show.
  static void AppendNodeQuads(const UINode& node, std::vector<UIQuad>& out);
  void CollectChildQuads(const UINode& parent, const UIScreenMapping& mapping, const UIElementIndex& index,
                         std::vector<UIQuad>& out);
  UIScreenMapping Mapping(int screenWidth, int screenHeight) const;
  // The node of the canvas itself, where every walk starts.
  UINode RootNode(const UIElementIndex& index, const UIScreenMapping& mapping, int screenWidth, int screenHeight) const;
};

}  // namespace engine
