#pragma once
// A Scene owns its GameObjects and runs the frame:
//
//   1. time advances (scaled delta = unscaled delta x timeScale)
//   2. input systems poll
//   3. Start for components that became active since the last frame
//   4. physics systems step
//   5. Update on every active component, in creation order
//   6. tasks resume, then tweens advance
//   7. destroyed objects are freed; render systems draw; end-of-frame systems (saving) run
//
// Objects created during a frame join the next one; destroyed ones leave every query at once.
//
// Lifetime rules the engine relies on:
// - Destroy marks at once; memory is freed only in step 7 (FreeDestroyed), or with the scene.
//   Before freeing, every system gets OnBeforeFree, so whatever it keeps for a destroyed
//   object (a waiting coroutine, a tween's awaiter) is ended while that memory still exists.
// - A destroyed object is never a parent and never gains one: CreateGameObject under it
//   destroys the new object at once, SetParent to or from it is refused, both with an error.
// - A component added to a destroyed object is never registered or woken; it is freed with
//   the object.
// - A prefab's clone is one heap block: the object and the components its file names. A
//   component destroyed alone is ended at the frame's end and its room kept (poisoned for the
//   address sanitizer) until the object's block goes.
// - Code holding a raw pointer or reference to an object may use it until the end of the frame
//   it was destroyed in, no longer: keep a Ref<T> across frames.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"

namespace engine {

class Scene;

namespace scene_detail {
// A small number for each system type, handed out on its first lookup: its place in a scene's
// table of systems, so that finding one is an index, not a walk comparing type names.
size_t NewSystemSlot();
template <class T>
size_t SystemSlot() {
  static const size_t slot = NewSystemSlot();
  return slot;
}
}  // namespace scene_detail

// The frame's phases a system takes part in (RunFrame calls them in this order).
enum class FramePhase : uint8_t { Input, Physics, Tasks, Tweens, Render, FrameEnd };
constexpr size_t kFramePhases = 6;

// A per-scene service driven by the frame (physics world, task scheduler, renderer ...).
// Created on first use with Scene::System<T>(); destroyed after every object of the scene.
class SceneSystem {
 public:
  virtual ~SceneSystem() = default;
  // A system overrides the phases it works in. The defaults do nothing, and note that they ran:
  // the scene calls a phase it was not given no more (so an override never calls them).
  virtual void OnInput() { Idle(FramePhase::Input); }
  virtual void OnPhysics() { Idle(FramePhase::Physics); }
  virtual void OnTasks() { Idle(FramePhase::Tasks); }
  virtual void OnTweens() { Idle(FramePhase::Tweens); }
  virtual void OnRender() { Idle(FramePhase::Render); }
  virtual void OnFrameEnd() { Idle(FramePhase::FrameEnd); }
  // Objects were destroyed and are about to be freed: end what still refers to them.
  virtual void OnBeforeFree() {}
  virtual void OnApplicationPause(bool paused) {}

 private:
  friend class Scene;
  void Idle(FramePhase phase) { idle_ = static_cast<uint8_t>(idle_ | (1u << static_cast<unsigned>(phase))); }
  bool idleIn(FramePhase phase) const { return (idle_ >> static_cast<unsigned>(phase) & 1u) != 0; }
  uint8_t idle_ = 0;  // the phases whose default ran
};

class Scene {
 public:
  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // The scene that is running its frame, or else the newest live one. Free coroutines and
  // helpers without an owner use it.
  static Scene* Current();

  GameObject& CreateGameObject(std::string name = "GameObject", Transform* parent = nullptr);
  // The same in one heap block with the room `block` takes ahead for its components (a builder
  // making a clone of a prefab).
  GameObject& CreateGameObject(std::string_view name, Transform* parent, const ObjectBlock& block);

  // Takes effect at once: the object and its children leave every query, their components get
  // OnDisable and OnDestroy, every Ref to them becomes null. Memory goes at the end of the frame.
  void Destroy(GameObject& object);
  void Destroy(GameObject* object) {
    if (object != nullptr) Destroy(*object);
  }

  // First active component of type T, in creation order, or nullptr.
  template <class T>
  T* FindObjectOfType() const {
    T* found = nullptr;
    uint64_t foundId = 0;
    for (const auto& o : objects_) {
      if (o == nullptr) continue;
      // Ids grow in creation order, and an object is made before its components: from an object
      // newer than the component found on, every component is newer.
      if (found != nullptr && o->id() > foundId) break;
      if (o->destroyed_ || !o->activeInHierarchy()) continue;
      for (Component* c : o->components()) {
        if (found != nullptr && c->id() > foundId) break;
        if (c->destroyed_) continue;
        if (auto* typed = dynamic_cast<T*>(c)) {
          found = typed;
          foundId = c->id();
          break;
        }
      }
    }
    return found;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType() const {
    std::vector<T*> found;
    for (const auto& o : objects_) {
      if (o == nullptr || o->destroyed_ || !o->activeInHierarchy()) continue;
      for (Component* c : o->components()) {
        if (c->destroyed_) continue;
        if (auto* typed = dynamic_cast<T*>(c)) found.push_back(typed);
      }
    }
    // A component added to an object after newer objects were made is newer than theirs.
    const auto older = [](const T* a, const T* b) { return static_cast<const Object*>(a)->id() < static_cast<const Object*>(b)->id(); };
    if (!std::is_sorted(found.begin(), found.end(), older)) std::sort(found.begin(), found.end(), older);
    return found;
  }
  // Active objects with the tag, in creation order.
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  // The same into `found` (cleared first), whose room a caller that asks every frame keeps.
  void FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& found) const;
  // An object by path from a root, "Canvas/StartUI" (active or not).
  GameObject* Find(std::string_view path) const;
  std::vector<GameObject*> rootObjects() const;
  size_t objectCount() const;

  Time& time() { return time_; }
  const Time& time() const { return time_; }

  // Runs one frame of `unscaledDelta` seconds.
  void RunFrame(float unscaledDelta);
  void RunFrames(int count, float unscaledDelta = 1.0f / 60.0f);
  // Runs frames until `done` holds (tested before each frame), at most `maxFrames` of them.
  // Returns whether it held; the frames run are in time().frameCount.
  bool RunUntil(const std::function<bool()>& done, int maxFrames, float unscaledDelta = 1.0f / 60.0f);
  // Calls OnApplicationPause on every active component, then on the systems.
  void SendApplicationPause(bool paused);

  // A component whose work waits on its object's body (a piece's, asleep) asks to be skipped by
  // the frame's Update until it asks again with false. O(1) either way; a component switched off
  // and on again updates as before.
  void SetUpdateSleeping(Component& component, bool sleeping);

  template <class T>
  T& System() {
    if (T* existing = FindSystem<T>()) return *existing;
    auto created = std::make_unique<T>(*this);
    T& ref = *created;
    const size_t slot = scene_detail::SystemSlot<T>();
    systems_.push_back({slot, std::move(created)});
    // In every phase until it shows it has no part in one; a phase running now reaches it too.
    for (std::vector<SceneSystem*>& phase : phaseSystems_) phase.push_back(&ref);
    if (slot >= systemBySlot_.size()) systemBySlot_.resize(slot + 1, nullptr);
    systemBySlot_[slot] = &ref;
    return ref;
  }
  template <class T>
  T* FindSystem() const {
    const size_t slot = scene_detail::SystemSlot<T>();
    return slot < systemBySlot_.size() ? static_cast<T*>(systemBySlot_[slot]) : nullptr;
  }

  // Room in the scene's tables (and the live table) for `copies` more trees like `object`'s,
  // taken ahead by a builder that knows how many are coming (a pool cloning its pieces): blocks
  // of the right size instead of doubling ones.
  void ReserveCopies(const GameObject& object, size_t copies);

  // While a build is open, components added to active objects wait for EndBuild before their
  // Awake, so a whole tree (a prefab instance) is complete and wired when the first Awake runs.
  void BeginBuild() { ++buildDepth_; }
  void EndBuild();

 private:
  friend class GameObject;
  friend class Component;

  struct SystemEntry {
    size_t slot;  // its place in systemBySlot_
    std::unique_ptr<SceneSystem> system;
  };

  GameObject& Adopt(std::unique_ptr<GameObject> object, Transform* parent);
  // A component whose type has an Update of its own takes an entry in the update list.
  void AddToUpdates(Component& component);
  void Activate(Component& component);    // became active and enabled
  void Deactivate(Component& component);  // stopped being active and enabled
  void DestroyComponent(Component& component);
  void RunStarts();
  void TrimPendingStarts();
  void RunUpdates();
  void FreeDestroyed();

  Time time_;
  std::vector<std::unique_ptr<GameObject>> objects_;  // creation order; null once moved to the graveyard
  // The components whose type has an Update of its own, in creation order; null once destroyed.
  // The others (most of a piece's) have no entry: the queries walk the objects.
  std::vector<Component*> updating_;
  // Beside each entry of updating_, what keeps the frame from updating it: kNoUpdate once its
  // Update is found to do nothing, kSleeping, kNotLive. Only an entry that is exactly kUpdates is
  // read, so that the frame skips sleeping and pooled pieces without touching them, eight
  // entries at a time.
  enum UpdateBits : uint8_t { kNoUpdate = 0, kUpdates = 1, kSleeping = 2, kNotLive = 4 };
  std::vector<uint8_t> updates_;
  bool InUpdates(const Component& component) const;  // it holds an entry of updating_
  // One bit for each group of kUpdateGroup entries, set whenever one of them becomes exactly
  // kUpdates and cleared by the frame once none of them is: the frame reads only the groups
  // whose bit is set, so a scene of thousands of resting or pooled pieces costs a few words.
  static constexpr size_t kUpdateGroup = 8;
  static constexpr size_t kGroupsPerWord = 64;
  std::vector<uint64_t> updateGroups_;
  void SetUpdateBit(const Component& component, uint8_t bit, bool set);
  void MarkUpdating(size_t index) {
    const size_t group = index / kUpdateGroup;
    updateGroups_[group / kGroupsPerWord] |= uint64_t{1} << (group % kGroupsPerWord);
  }
  bool GroupUpdates(size_t group) const;
  void RunUpdateGroup(size_t group, size_t end);
  std::vector<std::unique_ptr<GameObject>> graveyard_;
  // Components destroyed alone, owned here until the frame's end (before any object is freed:
  // their room may be in their object's block).
  std::vector<Component*> removedComponents_;
  void FreeRemovedComponents();
  std::vector<Ref<Component>> pendingStart_;
  std::vector<Ref<Component>> startsRunning_;  // RunStarts' list, kept for its capacity
  std::vector<Ref<Component>> pendingAwake_;
  std::vector<SystemEntry> systems_;  // in creation order, which the frame's phases follow
  // Each phase's systems, in creation order: those not known to be idle in it.
  std::vector<SceneSystem*> phaseSystems_[kFramePhases];
  bool phasesStale_ = false;  // a system was found idle in a phase since the lists were made
  void RunPhase(FramePhase phase, void (SceneSystem::*hook)());
  void DropIdleSystems();
  std::vector<SceneSystem*> systemBySlot_;  // by SystemSlot<T>(); null for a type not made here
  int buildDepth_ = 0;
  bool hasDestroyed_ = false;
  bool tearingDown_ = false;
};

}  // namespace engine
