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
//
// A canvas keeps the quads it drew, with a record of everything they were made from (UIInputs:
// the screen, its settings, its elements in order with their switches, poses, rectangles and
// graphics), and draws them again while the record holds: an unchanged HUD costs a look at its
// values, not a layout.

#include <cstdint>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/ui_quad.h"
#include "engine/ui/ui_element_index.h"
#include "engine/ui/ui_inputs.h"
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
    WalkNodes(screenWidth, screenHeight, nullptr, &visit, [](void* v, const UINode& node) { (*static_cast<std::remove_reference_t<Visit>*>(v))(node); });
  }

  // The node of one element of this canvas for the scene's Screen (or the given size). False
  // when the element is inactive or not in this canvas's tree.
  bool Resolve(const GameObject& element, UINode& out) const;
  bool Resolve(const GameObject& element, int screenWidth, int screenHeight, UINode& out) const;

  void CollectUIQuads(int screenWidth, int screenHeight, std::vector<UIQuad>& out) override;
  // The same quads made afresh from the tree, whatever is kept (and keeping nothing).
  void CollectFreshUIQuads(int screenWidth, int screenHeight, std::vector<UIQuad>& out);
  int sortOrder() const override { return sortingOrder; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  using NodeCallback = void (*)(void* context, const UINode& node);
  // With `inputs`, the walk writes what it reads into them (and the parts it found into
  // walkedParts_).
  void WalkNodes(int screenWidth, int screenHeight, UIInputs* inputs, void* context, NodeCallback callback);
  void WalkChildren(const UINode& parent, const UIScreenMapping& mapping, const UIElementIndex& index, UIInputs* inputs,
                    void* context, NodeCallback callback);
  UIScreenMapping Mapping(int screenWidth, int screenHeight) const;

  // Walks the tree and appends its graphics' quads; with `inputs`, writing them.
  void DrawTree(int screenWidth, int screenHeight, UIInputs* inputs, std::vector<UIQuad>& out);
  // The notes of a walk, taken alike as it draws and as a later frame checks what it kept.
  // The canvas's own: returns whether it draws at all.
  bool NoteCanvas(int screenWidth, int screenHeight, const UIElementIndex& index, UIInputs& inputs) const;
  // A child as its parent's walk meets it: whether it is active, and if so its pose and, unless
  // it starts a canvas of its own, its parts.
  static void NoteChild(const GameObject& child, const UIElementParts* parts, bool ownCanvas, UIInputs& inputs);
  static void NoteParts(const UIElementParts* parts, UIInputs& inputs);
  // Whether the kept quads are still what a walk would draw.
  bool KeptQuadsHold(int screenWidth, int screenHeight);
  void CheckChildren(const Transform& parent, size_t& partsAt);

  UIInputs inputs_;
  std::vector<const UIElementParts*> walkedParts_;  // the canvas's, then its active elements', in walk order
  uint64_t keptIndexVersion_ = 0;                   // the element index's when they were found
  std::vector<UIQuad> kept_;
};

}  // namespace engine
