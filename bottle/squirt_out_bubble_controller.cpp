/*
 * Registers the component with the engine and exposes no fields on it.
 */
#include "bottle/squirt_out_bubble_controller.h"

#include "engine/assets/registry.h"

ENGINE_REGISTER_COMPONENT(SquirtOUtBubbleController) {}
