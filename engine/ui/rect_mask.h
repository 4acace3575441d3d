#pragma once
// Clips everything under its element to the element's rectangle: drawing and ray casts alike.
// A scrolled list is its content moving under a RectMask (the element's own graphics are not
// clipped by it, only by masks further up).

#include "engine/ui/ui_element_index.h"

namespace engine {

class RectMask : public UIPart {};

}  // namespace engine
