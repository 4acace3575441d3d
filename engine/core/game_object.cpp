#include "engine/core/game_object.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/poison.h"
#include "engine/core/scene.h"

namespace engine {

namespace {
const SharedText& Untagged() {
  static const SharedText untagged("Untagged");
  return untagged;
}

size_t RoundUp(size_t offset, size_t align) { return (offset + align - 1) / align * align; }

}  // namespace

static_assert(alignof(GameObject) <= ObjectBlock::kAlign && alignof(Component*) <= ObjectBlock::kAlign);

ObjectBlock::ObjectBlock(size_t components) :
    components_(components), size_(sizeof(GameObject) + components * sizeof(Component*)) {}

void ObjectBlock::Add(size_t size, size_t align) {
  if (align <= kAlign) size_ = RoundUp(size_, align) + size;
}

GameObject::GameObject(Scene& scene, std::string_view name) : labels_(Labels{SharedText(name), Untagged(), &scene}) {}

// Equal texts are one text (SharedText), so a label is known by its text's address.
size_t GameObject::Labels::Hash() const {
  const size_t h = HashCombine(std::hash<const void*>()(&name.str()), std::hash<const void*>()(&tag.str()));
  return HashCombine(h, std::hash<const Scene*>()(scene));
}

void GameObject::SetName(std::string_view name) {
  labels_.Edit([name](Labels& labels) { labels.name = SharedText(name); });
}

void GameObject::SetTag(std::string_view tag) {
  labels_.Edit([tag](Labels& labels) { labels.tag = SharedText(tag); });
}

// The object's transform is its member, the same number of bytes into every object. (offsetof is
// sure for a class without virtual bases, which GameObject has none of; the compiler only warns
// that the standard leaves it to the compiler.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
GameObject& Transform::gameObject() const {
  constexpr size_t kTransformAt = offsetof(GameObject, transform_);
  return *reinterpret_cast<GameObject*>(reinterpret_cast<uintptr_t>(this) - kTransformAt);
}
#pragma GCC diagnostic pop

GameObject::GameObject(Scene& scene, std::string_view name, const ObjectBlock& block) : GameObject(scene, name) {
  components_ = ListInBlock();
  componentCapacity_ = static_cast<uint16_t>(std::min(block.components(), kMaxComponents));
  blockSize_ = static_cast<uint16_t>(block.size());
  blockUsed_ = static_cast<uint16_t>(sizeof(GameObject) + block.components() * sizeof(Component*));
}

std::unique_ptr<GameObject> GameObject::MakeInBlock(Scene& scene, std::string_view name, const ObjectBlock& block) {
  if (block.size() > ObjectBlock::kMostBytes) return std::make_unique<GameObject>(scene, name);  // its components get their own
  void* memory = ::operator new(block.size());
  try {
    // Freed by `delete` like any object: the block starts with it (see Object's operator delete).
    return std::unique_ptr<GameObject>(::new (memory) GameObject(scene, name, block));
  } catch (...) {
    ::operator delete(memory);
    throw;
  }
}

// Every component's destructor runs before the block goes (with this object's own memory).
GameObject::~GameObject() {
  for (size_t i = 0; i < componentCount_; ++i) DeleteComponent(components_[i]);
  if (!ListIsInBlock()) delete[] components_;
  if (blockSize_ != 0) UnpoisonRoom(ListInBlock(), blockSize_ - sizeof(GameObject));
}

void* GameObject::TakeRoom(size_t size, size_t align) {
  if (align > ObjectBlock::kAlign) return nullptr;
  const size_t at = RoundUp(blockUsed_, align);
  if (at + size > blockSize_) return nullptr;
  blockUsed_ = static_cast<uint16_t>(at + size);
  return reinterpret_cast<char*>(this) + at;
}

void GameObject::DeleteComponent(Component* component) {
  const BlockScope scope(this, blockSize_);
  delete component;
}

void GameObject::GrowList(size_t capacity) {
  auto* grown = new Component*[capacity];
  if (componentCount_ != 0) std::memcpy(grown, components_, componentCount_ * sizeof(Component*));
  if (!ListIsInBlock()) delete[] components_;
  components_ = grown;
  componentCapacity_ = static_cast<uint16_t>(capacity);
}

void GameObject::ReserveComponents(size_t count) {
  const size_t wanted = std::min(componentCount_ + count, kMaxComponents);
  if (wanted > componentCapacity_) GrowList(wanted);
}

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
  for (size_t i = 0; i < componentCount_; ++i) {
    Component& c = *components_[i];
    if (now) {
      scene().Activate(c);
    } else {
      scene().Deactivate(c);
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
  std::string result = name();
  for (const Transform* t = transform_.parent(); t != nullptr; t = t->parent()) {
    result = t->gameObject().name() + "/" + result;
  }
  return result;
}

void GameObject::Attach(Component& c, bool updates, bool starts) {
  c.gameObject_ = this;
  // Nothing waits on the Start of a component with neither a Start nor an Update of its own: it
  // counts as started from here and never takes a place in the Start queue (four of a piece's
  // five components, thousands of them when a block of pieces joins play in one frame).
  if (!updates && !starts) c.started_ = true;
  if (componentCount_ == componentCapacity_) {
    try {
      if (componentCapacity_ == kMaxComponents) {
        throw std::length_error(path() + " cannot hold more than " + std::to_string(kMaxComponents) + " components");
      }
      GrowList(std::min(kMaxComponents, std::max<size_t>(4, 2 * static_cast<size_t>(componentCapacity_))));
    } catch (...) {
      DeleteComponent(&c);
      throw;
    }
  }
  components_[componentCount_++] = &c;
  if (destroyed_) {
    // Kept only so that it is freed with its object: never registered, never woken.
    log::Error("Cannot add {} to {}: the object is destroyed", c.TypeName(), path());
    c.destroyed_ = true;
    c.MarkDestroyed();
    return;
  }
  if (updates) scene().AddToUpdates(c);
  if (activeInHierarchy_ && !destroyed_) {
    scene().Activate(c);
  }
}

void GameObject::RemoveComponent(Component& component) {
  for (size_t i = 0; i < componentCount_; ++i) {
    if (components_[i] == &component) {
      scene().DestroyComponent(component);
      // Taken from the list only once the scene holds it, so that it always has an owner.
      scene().removedComponents_.push_back(&component);
      std::memmove(components_ + i, components_ + i + 1, (componentCount_ - i - 1) * sizeof(Component*));
      --componentCount_;
      return;
    }
  }
}

}  // namespace engine
