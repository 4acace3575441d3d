/*
 * Looks up a handle's path; an empty handle returns a static empty string.
 */
#include "engine/assets/prefab_ref.h"

#include "engine/assets/prefab.h"

namespace engine {

const std::string& PrefabRef::path() const {
  static const std::string none;
  return prefab_ != nullptr ? prefab_->path() : none;
}

}  // namespace engine
