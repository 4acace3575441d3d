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

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // The base does nothing: the scene notes that it ran and calls it no more (so an override
  // never calls it).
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
  uint32_t sceneIndex_ = 0;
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
