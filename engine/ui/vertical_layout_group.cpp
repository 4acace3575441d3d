/*
 * Registers the group's two distances by name; UIChildPlacer reads them to stack children.
 */
#include "engine/ui/vertical_layout_group.h"

#include "engine/assets/registry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(VerticalLayoutGroup) {
  type.Field("spacing", &VerticalLayoutGroup::spacing).Field("paddingTop", &VerticalLayoutGroup::paddingTop);
}

}  // namespace engine
