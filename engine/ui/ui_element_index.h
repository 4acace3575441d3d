#pragma once
// The UI components of each object, found without a search through its components: layout,
// drawing and ray casts walk every element of a canvas each frame, and looking their parts up
// here costs one hash lookup an element instead of a type test of every component.
//
// UI components (UIPart) enter when they wake and leave when they are destroyed.

#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace engine {

class Button;
class Canvas;
class GameObject;
class Graphic;
class RectMask;
class RectTransform;
class VerticalLayoutGroup;

// The base of the UI's components. A subclass that overrides Awake or OnDestroy calls these too.
class UIPart : public Component {
 protected:
  void Awake() override;
  void OnDestroy() override;
};

// Weak references: a part destroyed without being told (never woken) reads as null.
struct UIElementParts {
  Ref<RectTransform> rectTransform;  // the first of each kind, as GetComponent finds it
  Ref<RectMask> mask;
  Ref<VerticalLayoutGroup> layout;
  Ref<Button> button;
  Ref<Canvas> canvas;
  std::vector<Ref<Graphic>> graphics;  // in component order, the drawing order
};

class UIElementIndex : public SceneSystem {
 public:
  explicit UIElementIndex(Scene&) {}

  // Null when the object has no awake UI component.
  const UIElementParts* Find(const GameObject& object) const {
    auto it = parts_.find(&object);
    return it != parts_.end() ? &it->second : nullptr;
  }

  // Reads the object's UI components afresh (a part woke or is being destroyed).
  void Refresh(const GameObject& object);

 private:
  std::unordered_map<const GameObject*, UIElementParts> parts_;
};

}  // namespace engine
