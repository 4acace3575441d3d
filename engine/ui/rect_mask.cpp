/*
 * Registers RectMask with no fields, since it declares no settings.
 */
#include "engine/ui/rect_mask.h"

#include "engine/assets/registry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(RectMask) {}

}  // namespace engine
