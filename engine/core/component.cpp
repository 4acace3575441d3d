/*
 * Implements the parts of Component that need the full GameObject and Scene types. The accessors
 * go through the owning object, so they require gameObject_ to be set.
 */
#include "engine/core/component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"

namespace engine {

Transform& Component::transform() const { return gameObject_->transform(); }

Scene& Component::scene() const { return gameObject_->scene(); }

const Time& Component::time() const { return gameObject_->scene().time(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  // Stored before the scene is called, so hooks that ask already see the new state.
  enabled_ = enabled;
  // Without an owner, once destroyed or under an inactive object, only the flag changes.
  if (gameObject_ == nullptr || destroyed_ || !gameObject_->activeInHierarchy()) return;
  if (enabled) {
    gameObject_->scene().Activate(*this);
  } else {
    gameObject_->scene().Deactivate(*this);
  }
}

bool Component::isActiveAndEnabled() const { return enabled_ && !destroyed_ && gameObject_ != nullptr && gameObject_->activeInHierarchy(); }

std::string_view Component::TypeName() const {
  // One name per type, not per component: thousands of pieces share it.
  static std::unordered_map<std::type_index, std::string> names;
  // Only the first call for a type inserts an entry and demangles. Entries are never erased and do
  // not move on a rehash, so the returned view stays valid.
  auto [entry, added] = names.try_emplace(std::type_index(typeid(*this)));
  if (added) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 ? demangled.get() : typeid(*this).name();
    size_t colon = name.rfind("::");
    entry->second = colon == std::string::npos ? name : name.substr(colon + 2);
  }
  return entry->second;
}

}  // namespace engine
