/*
 * Registers the button's fields by name, fires its click event, and picks the tint that Canvas
 * multiplies into its quads.
 */
#include "engine/ui/button.h"

#include "engine/assets/registry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Button) {
  type.Field("interactable", &Button::interactable)
      .Field("pressedColor", &Button::pressedColor)
      .Field("disabledColor", &Button::disabledColor);
}

bool Button::Click() {
  if (!interactable || !isActiveAndEnabled()) return false;
  onClick.Invoke();
  return true;
}

Color Button::tint() const {
  // Checked first, so a disabled button looks disabled even while pressed.
  if (!interactable) return disabledColor;
  return isPressed() ? pressedColor : Color::White();
}

}  // namespace engine
