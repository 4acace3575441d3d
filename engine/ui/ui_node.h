#pragma once
// Where one UI element ends up for a given screen: its rectangle in its own local space, the
// mapping from that space to the canvas, its rectangle in screen pixels and the clip rectangle
// its graphics are cut to. Canvases compute nodes from the root down as they walk their tree.

#include "engine/core/math.h"
#include "engine/render/ui_quad.h"
#include "engine/ui/ui_geometry.h"

namespace engine {

class GameObject;
class VerticalLayoutGroup;
struct UIElementParts;

struct UINode {
  GameObject* object = nullptr;
  const UIElementParts* parts = nullptr;  // its UI components; null when it has none
  UIRect rect;               // in the element's local space
  UIFrame frame;             // local space to canvas units
  ScreenRect screenRect;     // in screen pixels
  ScreenRect clip;           // what its own graphics may cover
  ScreenRect childClip;      // what its children may cover (narrower under a mask)
  Vec2 pixelsPerUnit{1.0f};  // screen pixels per local unit along x and y
};

// The canvas object's node: the whole screen, `canvasSize` canvas units.
UINode CanvasRootNode(GameObject& canvasObject, const UIElementParts* parts, Vec2 canvasSize, const UIScreenMapping& mapping);

// Places children one after another. A parent with an enabled vertical layout group stacks its
// active children from the top; otherwise each child is placed by its own RectTransform.
class UIChildPlacer {
 public:
  UIChildPlacer(const UINode& parent, const UIScreenMapping& mapping);
  // The next active child, in sibling order, with its parts (index.Find(child)).
  UINode Place(GameObject& child, const UIElementParts* parts);

 private:
  const UINode& parent_;
  const UIScreenMapping& mapping_;
  const VerticalLayoutGroup* layout_ = nullptr;
  float cursor_ = 0.0f;  // distance below the parent's top taken by the children placed so far
};

}  // namespace engine
