#pragma once
// A button: a press and a release of the same pointer on it click it, firing onClick. It takes
// presses through the ray-cast targets of its object and of the objects under it (its image,
// its label); a target in front of it takes the press instead. Scenes tag buttons "UITapable" so
// the course input leaves their taps alone.
//
// The button tints the graphics of its own object while pressed and while not interactable.

#include "engine/core/component.h"
#include "engine/ui/ui_element_index.h"
#include "engine/core/event.h"
#include "engine/core/math.h"

namespace engine {

class Button : public UIPart {
 public:
  bool interactable = true;
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  Event<> onClick;

  // Clicks it as a pointer would: fires onClick when it is interactable, active and enabled.
  // Returns whether it fired.
  bool Click();

  bool isPressed() const { return pressCount_ > 0; }
  // The colour its object's graphics are multiplied by now.
  Color tint() const;

 private:
  friend class UIEventSystem;
  int pressCount_ = 0;  // pointers down on it
};

}  // namespace engine
