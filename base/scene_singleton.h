#pragma once
// Base of the components that exist once per running scene (the game manager, the score manager,
// the stage settings, ...). Nobody registers: the first access searches the scene for an active
// component of the type and keeps it; once that object is destroyed the slot is stale and the
// next access searches again, so a singleton that lives on a stage clone is found on the next
// clone without anyone telling it.

#include <string>
#include <typeinfo>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"

// The name a type is reported under ("StageSetting"): its unqualified C++ name.
std::string SingletonTypeName(const std::type_info& type);

template <class T>
class SceneSingleton : public engine::Component {
 public:
  // The scene's instance of T, or nullptr (after logging "<T> is nothing") when no active T exists.
  // A plain read of the slot while the instance it holds is alive.
  static T* Instance() {
    if (T* held = instance_.Get()) return held;
    engine::Scene* scene = engine::Scene::Current();
    instance_ = scene != nullptr ? scene->FindObjectOfType<T>() : nullptr;
    T* found = instance_.Get();
    if (found == nullptr) engine::log::Error("{} is nothing", SingletonTypeName(typeid(T)));
    return found;
  }

 protected:
  SceneSingleton() = default;

  // The creation hook. A derived class that needs work at creation calls this first.
  void Awake() override {}

 private:
  static inline engine::Ref<T> instance_;
};
