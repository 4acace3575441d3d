#pragma once
// A Component is a piece of behaviour or data on a GameObject. The scene calls its hooks:
//
//   Awake      once, when the object is created active or first becomes active
//   OnEnable   each time it becomes active and enabled (after Awake the first time)
//   Start      once, before its first Update, on the first frame it is active
//   Update     every frame while active and enabled, in creation order
//   OnTriggerEnter  when a collider entered a trigger volume on this object (after a physics step)
//   OnApplicationPause(true/false)  when the app is paused or resumed
//   OnBodySleep(true/false)  when the physics body of its object fell asleep or woke (also
//              false when an asleep body leaves the simulation)
//   OnDisable  each time it stops being active and enabled (also before OnDestroy)
//   OnDestroy  once, when its object is destroyed (only if it was awoken)
//
// Destructors must not reach scene systems (physics, renderer): release such things in
// OnDisable or OnDestroy, which always run first.

#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/object.h"
#include "engine/core/time.h"

namespace engine {

class GameObject;
class Transform;
class Scene;
class Collider;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;
  Scene& scene() const;
  const Time& time() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled and its object active in the hierarchy.
  bool isActiveAndEnabled() const;

  // The registered type name ("BallPool"), or the C++ name when the type is not registered.
  virtual std::string_view TypeName() const;

  // Whether T (or a base between it and Component) has an Update of its own. Named here, where
  // the base's protected Update can be reached through T: an override T keeps protected or
  // private cannot be named from here at all, which answers yes as well.
  template <class T>
  static constexpr bool OverridesUpdate() {
    return !requires { requires std::is_same_v<decltype(&T::Update), void (Component::*)()>; };
  }
  // The same for Start.
  template <class T>
  static constexpr bool OverridesStart() {
    return !requires { requires std::is_same_v<decltype(&T::Start), void (Component::*)()>; };
  }

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // The base does nothing: a component whose type has no Update of its own takes no place in
  // the frame's update list, and one that reaches the base anyway is called no more (so an
  // override never calls it).
  virtual void Update() { emptyUpdate_ = true; }
  virtual void OnTriggerEnter(Collider& other) {}
  virtual void OnApplicationPause(bool paused) {}
  // A sleeping body does not move: what only follows it can rest until it wakes. Called from
  // inside the physics, so it must not switch objects or components on or off.
  virtual void OnBodySleep(bool asleep) {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class GameObject;
  friend class Scene;
  friend class ComponentHooks;

  // Packed: thousands of pieces carry several components each. Derived classes' fields start in
  // the bytes after the flags.
  static constexpr uint32_t kNotUpdated = UINT32_MAX;
  uint32_t sceneIndex_ = kNotUpdated;  // its entry in the scene's update list, if it has one
  GameObject* gameObject_ = nullptr;
  bool enabled_ : 1 = true;
  bool awoken_ : 1 = false;
  bool started_ : 1 = false;
  bool live_ : 1 = false;  // OnEnable ran and OnDisable has not
  bool destroyed_ : 1 = false;
  bool emptyUpdate_ : 1 = false;  // its Update is the base's
};

// Lets engine systems (physics trigger dispatch, platform pause) call the protected hooks.
class ComponentHooks {
 public:
  static void TriggerEnter(Component& c, Collider& other) { c.OnTriggerEnter(other); }
  static void ApplicationPause(Component& c, bool paused) { c.OnApplicationPause(paused); }
  static void BodySleep(Component& c, bool asleep) { c.OnBodySleep(asleep); }
};

}  // namespace engine
