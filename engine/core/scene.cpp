#include "engine/core/scene.h"

#include <algorithm>
#include <atomic>

#include "engine/core/log.h"

namespace engine {
namespace {

std::vector<Scene*>& LiveScenes() {
  static std::vector<Scene*> scenes;
  return scenes;
}

Scene* g_running = nullptr;

// Components the Start queue has room for from the start (its two lists, 4 KiB each): the
// pieces that join play in one frame (an Up box's copies) queue their components there.
constexpr size_t kStartsAhead = 256;

}  // namespace

size_t scene_detail::NewSystemSlot() {
  static std::atomic<size_t> next{0};
  return next++;
}

Scene::Scene() {
  LiveScenes().push_back(this);
  pendingStart_.reserve(kStartsAhead);
  startsRunning_.reserve(kStartsAhead);
}

Scene::~Scene() {
  tearingDown_ = true;
  for (GameObject* root : rootObjects()) {
    Destroy(*root);
  }
  // Systems go before the objects' memory, newest first: they may hold coroutine frames and
  // bodies that refer to components, which are still allocated here.
  while (!systems_.empty()) {
    // Out of the table before it goes: what it calls while going finds it gone.
    systemBySlot_[systems_.back().slot] = nullptr;
    systems_.pop_back();
  }
  FreeRemovedComponents();
  graveyard_.clear();
  objects_.clear();
  auto& scenes = LiveScenes();
  scenes.erase(std::remove(scenes.begin(), scenes.end(), this), scenes.end());
  if (g_running == this) g_running = nullptr;
}

Scene* Scene::Current() {
  if (g_running != nullptr) return g_running;
  auto& scenes = LiveScenes();
  return scenes.empty() ? nullptr : scenes.back();
}

GameObject& Scene::CreateGameObject(std::string name, Transform* parent) {
  return Adopt(std::make_unique<GameObject>(*this, name), parent);
}

GameObject& Scene::CreateGameObject(std::string_view name, Transform* parent, const ObjectBlock& block) {
  return Adopt(GameObject::MakeInBlock(*this, name, block), parent);
}

GameObject& Scene::Adopt(std::unique_ptr<GameObject> object, Transform* parent) {
  GameObject& ref = *object;
  ref.sceneIndex_ = static_cast<uint32_t>(objects_.size());
  objects_.push_back(std::move(object));
  if (parent != nullptr && !parent->gameObject().IsAlive()) {
    // A child of a destroyed parent would outlive it: it goes with it.
    log::Error("Cannot create {} under {}: the parent is destroyed", ref.name(), parent->gameObject().path());
    Destroy(ref);
  } else if (parent != nullptr) {
    ref.transform().SetParent(parent, false);
  }
  return ref;
}

void Scene::Destroy(GameObject& object) {
  if (object.destroyed_) return;
  // Collect the subtree first: hooks below may change the hierarchy.
  std::vector<GameObject*> subtree{&object};
  for (size_t i = 0; i < subtree.size(); ++i) {
    for (Transform* child : subtree[i]->transform().children()) {
      subtree.push_back(&child->gameObject());
    }
  }
  // Out of every query at once.
  for (GameObject* o : subtree) {
    o->destroyed_ = true;
    o->MarkDestroyed();
    for (Component* c : o->components()) {
      c->MarkDestroyed();
      if (InUpdates(*c)) updating_[c->sceneIndex_] = nullptr;
    }
  }
  for (GameObject* o : subtree) {
    for (size_t i = 0; i < o->componentCount_; ++i) {
      DestroyComponent(*o->components_[i]);
    }
  }
  object.transform().SetParent(nullptr, false);
  for (GameObject* o : subtree) {
    if (o->sceneIndex_ < objects_.size() && objects_[o->sceneIndex_].get() == o) {
      graveyard_.push_back(std::move(objects_[o->sceneIndex_]));
    }
  }
  hasDestroyed_ = true;
}

void Scene::DestroyComponent(Component& c) {
  if (c.destroyed_) return;
  c.destroyed_ = true;
  c.MarkDestroyed();
  if (InUpdates(c)) updating_[c.sceneIndex_] = nullptr;
  if (c.live_) {
    c.live_ = false;
    c.OnDisable();
  }
  if (c.awoken_) c.OnDestroy();
  hasDestroyed_ = true;
  TrimPendingStarts();
}

std::vector<GameObject*> Scene::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> found;
  FindGameObjectsWithTag(tag, found);
  return found;
}

void Scene::FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& found) const {
  found.clear();
  for (const auto& o : objects_) {
    if (o != nullptr && o->activeInHierarchy() && o->CompareTag(tag)) found.push_back(o.get());
  }
}

GameObject* Scene::Find(std::string_view path) const {
  size_t slash = path.find('/');
  std::string_view head = path.substr(0, slash);
  for (const auto& o : objects_) {
    if (o == nullptr || o->transform().parent() != nullptr || o->name() != head) continue;
    const Transform* t = &o->transform();
    std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    while (t != nullptr && !rest.empty()) {
      size_t next = rest.find('/');
      t = t->Find(rest.substr(0, next));
      rest = next == std::string_view::npos ? std::string_view() : rest.substr(next + 1);
    }
    if (t != nullptr) return &const_cast<Transform*>(t)->gameObject();
  }
  return nullptr;
}

std::vector<GameObject*> Scene::rootObjects() const {
  std::vector<GameObject*> roots;
  for (const auto& o : objects_) {
    if (o != nullptr && o->transform().parent() == nullptr) roots.push_back(o.get());
  }
  return roots;
}

void Scene::ReserveCopies(const GameObject& object, size_t copies) {
  size_t objects = 0;
  size_t components = 0;
  size_t updating = 0;
  const auto count = [&](const auto& self, const GameObject& o) -> void {
    ++objects;
    components += o.components().size();
    for (const Component* c : o.components()) updating += c->sceneIndex_ != Component::kNotUpdated ? 1 : 0;
    for (const Transform* child : o.transform().children()) self(self, child->gameObject());
  };
  count(count, object);
  objects_.reserve(objects_.size() + objects * copies);
  updating_.reserve(updating_.size() + updating * copies);
  updates_.reserve(updates_.size() + updating * copies);
  updateGroups_.reserve(updates_.capacity() / (kUpdateGroup * kGroupsPerWord) + 1);
  Object::ReserveSlots((objects + components) * copies);
}

size_t Scene::objectCount() const {
  return static_cast<size_t>(std::count_if(objects_.begin(), objects_.end(), [](const auto& o) { return o != nullptr; }));
}

void Scene::AddToUpdates(Component& component) {
  component.sceneIndex_ = static_cast<uint32_t>(updating_.size());
  updating_.push_back(&component);
  updates_.push_back(kUpdates | kNotLive);
  if (updates_.size() > updateGroups_.size() * kUpdateGroup * kGroupsPerWord) updateGroups_.push_back(0);
}

bool Scene::InUpdates(const Component& c) const { return c.sceneIndex_ < updating_.size() && updating_[c.sceneIndex_] == &c; }

void Scene::SetUpdateBit(const Component& c, uint8_t bit, bool set) {
  if (!InUpdates(c)) return;
  uint8_t& bits = updates_[c.sceneIndex_];
  bits = set ? static_cast<uint8_t>(bits | bit) : static_cast<uint8_t>(bits & ~bit);
  if (bits == kUpdates) MarkUpdating(c.sceneIndex_);
}

void Scene::SetUpdateSleeping(Component& c, bool sleeping) { SetUpdateBit(c, kSleeping, sleeping); }

void Scene::Activate(Component& c) {
  if (c.destroyed_ || tearingDown_) return;
  if (buildDepth_ > 0) {
    pendingAwake_.emplace_back(&c);
    return;
  }
  if (!c.awoken_) {
    c.awoken_ = true;
    c.Awake();
  }
  if (c.destroyed_ || !c.enabled_ || c.live_ || !c.gameObject().activeInHierarchy()) return;
  c.live_ = true;
  SetUpdateBit(c, kNotLive | kSleeping, false);
  c.OnEnable();
  if (!c.started_) {
    pendingStart_.emplace_back(&c);
  }
}

void Scene::Deactivate(Component& c) {
  if (!c.live_) return;
  c.live_ = false;
  SetUpdateBit(c, kNotLive, true);
  c.OnDisable();
  TrimPendingStarts();
}

// Entries RunStarts would skip leave the end of the queue at once: a pool that clones thousands
// of pieces and switches each off straight away leaves no queue of that size behind. (Switched
// on again, a component queues itself anew.)
void Scene::TrimPendingStarts() {
  while (!pendingStart_.empty()) {
    const Component* c = pendingStart_.back().Get();
    if (c != nullptr && !c->started_ && c->live_) return;
    pendingStart_.pop_back();
  }
}

void Scene::EndBuild() {
  if (buildDepth_ == 0 || --buildDepth_ > 0) return;
  std::vector<Ref<Component>> pending;
  pending.swap(pendingAwake_);
  for (const Ref<Component>& ref : pending) {
    if (Component* c = ref.Get(); c != nullptr && c->gameObject().activeInHierarchy()) {
      Activate(*c);
    }
  }
}

void Scene::RunFrame(float unscaledDelta) {
  Scene* previous = g_running;
  g_running = this;
  time_.Advance(unscaledDelta);
  if (phasesStale_) DropIdleSystems();
  RunPhase(FramePhase::Input, &SceneSystem::OnInput);
  RunStarts();
  RunPhase(FramePhase::Physics, &SceneSystem::OnPhysics);
  RunUpdates();
  RunPhase(FramePhase::Tasks, &SceneSystem::OnTasks);
  RunPhase(FramePhase::Tweens, &SceneSystem::OnTweens);
  FreeDestroyed();
  RunPhase(FramePhase::Render, &SceneSystem::OnRender);
  RunPhase(FramePhase::FrameEnd, &SceneSystem::OnFrameEnd);
  g_running = previous;
}

void Scene::RunPhase(FramePhase phase, void (SceneSystem::*hook)()) {
  // By index: a system made during the phase joins the list's end and runs in it too.
  const std::vector<SceneSystem*>& systems = phaseSystems_[static_cast<size_t>(phase)];
  for (size_t i = 0; i < systems.size(); ++i) {
    SceneSystem* system = systems[i];
    (system->*hook)();
    if (system->idleIn(phase)) phasesStale_ = true;
  }
}

void Scene::DropIdleSystems() {
  for (size_t p = 0; p < kFramePhases; ++p) {
    std::erase_if(phaseSystems_[p], [p](const SceneSystem* s) { return s->idleIn(static_cast<FramePhase>(p)); });
  }
  phasesStale_ = false;
}

void Scene::RunFrames(int count, float unscaledDelta) {
  for (int i = 0; i < count; ++i) RunFrame(unscaledDelta);
}

bool Scene::RunUntil(const std::function<bool()>& done, int maxFrames, float unscaledDelta) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    RunFrame(unscaledDelta);
  }
  return done();
}

void Scene::SendApplicationPause(bool paused) {
  Scene* previous = g_running;
  g_running = this;
  // Those that exist now, each unless an earlier one's hook destroyed it.
  std::vector<Ref<Component>> components;
  for (Component* c : FindObjectsOfType<Component>()) components.emplace_back(c);
  for (const Ref<Component>& ref : components) {
    Component* c = ref.Get();
    if (c != nullptr && c->live_) c->OnApplicationPause(paused);
  }
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i].system->OnApplicationPause(paused);
  g_running = previous;
}

void Scene::RunStarts() {
  // Components activated by a Start wait for the next frame. The two lists trade places and keep
  // their capacity, so a frame that brings many pieces into play allocates nothing.
  std::vector<Ref<Component>>& pending = startsRunning_;
  pending.swap(pendingStart_);
  for (const Ref<Component>& ref : pending) {
    Component* c = ref.Get();
    if (c == nullptr || c->started_ || !c->live_) continue;
    c->started_ = true;
    c->Start();
  }
  pending.clear();
}

void Scene::RunUpdates() {
  // Only the groups whose bit is set are read. The word is read anew after each group: an Update
  // may wake a component further on, which then updates in this frame as in creation order.
  // Components registered during the frame wait for the next one.
  const size_t n = updating_.size();
  const size_t groups = (n + kUpdateGroup - 1) / kUpdateGroup;
  for (size_t word = 0; word * kGroupsPerWord < groups; ++word) {
    uint64_t ahead = ~uint64_t{0};  // the groups of this word not yet read
    while (const uint64_t marked = updateGroups_[word] & ahead) {
      const unsigned bit = static_cast<unsigned>(__builtin_ctzll(marked));
      const size_t group = word * kGroupsPerWord + bit;
      if (group >= groups) break;
      ahead = bit + 1 < kGroupsPerWord ? ~uint64_t{0} << (bit + 1) : 0;
      RunUpdateGroup(group, n);
      if (!GroupUpdates(group)) updateGroups_[word] &= ~(uint64_t{1} << bit);
    }
  }
}

void Scene::RunUpdateGroup(size_t group, size_t end) {
  for (size_t i = group * kUpdateGroup, last = std::min(i + kUpdateGroup, end); i < last; ++i) {
    if (updates_[i] != kUpdates) continue;
    Component* c = updating_[i];
    if (c == nullptr || !c->started_ || !c->live_) continue;
    c->Update();
    if (c->emptyUpdate_) updates_[i] = kNoUpdate;  // (its memory stays until the frame's end, even if destroyed)
  }
}

// Whether an entry of the group (those registered during the frame included) is exactly kUpdates.
bool Scene::GroupUpdates(size_t group) const {
  for (size_t i = group * kUpdateGroup, last = std::min(i + kUpdateGroup, updates_.size()); i < last; ++i) {
    if (updates_[i] == kUpdates) return true;
  }
  return false;
}

void Scene::FreeRemovedComponents() {
  for (Component* c : removedComponents_) c->gameObject().DeleteComponent(c);
  removedComponents_.clear();
}

void Scene::FreeDestroyed() {
  if (!hasDestroyed_) return;
  // What a system ends here (a routine's locals, say) may destroy more: repeat until it does not.
  do {
    hasDestroyed_ = false;
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i].system->OnBeforeFree();
  } while (hasDestroyed_);
  FreeRemovedComponents();
  graveyard_.clear();
  // The update list closes its gaps, and lets go of what was found to have no Update.
  size_t kept = 0;
  for (size_t i = 0; i < updating_.size(); ++i) {
    Component* c = updating_[i];
    if (c == nullptr) continue;
    if (updates_[i] == kNoUpdate) {
      c->sceneIndex_ = Component::kNotUpdated;
      continue;
    }
    c->sceneIndex_ = static_cast<uint32_t>(kept);
    updates_[kept] = updates_[i];
    updating_[kept++] = c;
  }
  updating_.resize(kept);
  updates_.resize(kept);
  updateGroups_.assign((kept + kUpdateGroup * kGroupsPerWord - 1) / (kUpdateGroup * kGroupsPerWord), 0);
  for (size_t i = 0; i < kept; ++i) {
    if (updates_[i] == kUpdates) MarkUpdating(i);
  }
  kept = 0;
  for (size_t i = 0; i < objects_.size(); ++i) {
    if (objects_[i] != nullptr) {
      objects_[i]->sceneIndex_ = static_cast<uint32_t>(kept);
      objects_[kept++] = std::move(objects_[i]);
    }
  }
  objects_.resize(kept);
}

}  // namespace engine
