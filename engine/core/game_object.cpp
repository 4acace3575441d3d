#include "engine/core/game_object.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace engine {

namespace {
const SharedText& Untagged() {
  static const SharedText untagged("Untagged");
  return untagged;
}
}  // namespace

GameObject::GameObject(Scene& scene, std::string_view name) : scene_(&scene), name_(name), tag_(Untagged()), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer) { layer_ = static_cast<uint8_t>(layer < 0 ? 0 : (layer > 31 ? 31 : layer)); }

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active || destroyed_) return;
  activeSelf_ = active;
  const Transform* parent = transform_.parent();
  RefreshActive(parent == nullptr || parent->gameObject().activeInHierarchy());
}

void GameObject::RefreshActive(bool parentActive) {
  bool now = parentActive && activeSelf_;
  if (now == activeInHierarchy_ || destroyed_) return;
  activeInHierarchy_ = now;
  // By index: a hook may add components to this object.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component& c = *components_[i];
    if (now) {
      scene_->Activate(c);
    } else {
      scene_->Deactivate(c);
    }
    if (activeInHierarchy_ != now || destroyed_) return;  // a hook changed the state again
  }
  // The children as they are now (a hook may reparent or add some), copied onto a stack that
  // every call shares, so that switching a tree on or off allocates nothing once it has grown.
  thread_local std::vector<Transform*> stack;
  const size_t first = stack.size();
  struct Pop {
    size_t to;
    ~Pop() { stack.resize(to); }
  } pop{first};
  const std::vector<Transform*>& children = transform_.children();
  stack.insert(stack.end(), children.begin(), children.end());
  const size_t end = stack.size();
  for (size_t i = first; i < end; ++i) {  // by index: the calls below may grow the stack
    stack[i]->gameObject().RefreshActive(activeInHierarchy_);
  }
}

std::string GameObject::path() const {
  std::string result = name_.str();
  for (const Transform* t = transform_.parent(); t != nullptr; t = t->parent()) {
    result = t->gameObject().name() + "/" + result;
  }
  return result;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  c.gameObject_ = this;
  if (destroyed_) {
    // Kept only so that it is freed with its object: never registered, never woken.
    log::Error("Cannot add {} to {}: the object is destroyed", c.TypeName(), path());
    c.destroyed_ = true;
    c.MarkDestroyed();
    components_.push_back(std::move(component));
    return;
  }
  components_.push_back(std::move(component));
  scene_->Register(c);
  if (activeInHierarchy_ && !destroyed_) {
    scene_->Activate(c);
  }
}

void GameObject::RemoveComponent(Component& component) {
  for (size_t i = 0; i < components_.size(); ++i) {
    if (components_[i].get() == &component) {
      scene_->DestroyComponent(component);
      scene_->removedComponents_.push_back(std::move(components_[i]));
      components_.erase(components_.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
  }
}

}  // namespace engine
