#pragma once
// A scene object: name, tag, physics layer, active flag, a Transform and its components.
// Created and destroyed through its Scene.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/interned.h"
#include "engine/core/object.h"
#include "engine/core/shared_text.h"
#include "engine/core/transform.h"

namespace engine {

class Scene;

// The one heap block a builder takes for an object and the components it knows are coming (a
// clone of a prefab): the object with its Transform, the entries of its component list, and each
// component in the order they are added. A type aligned beyond what the allocator gives has no
// room here and gets its own block.
class ObjectBlock {
 public:
  static constexpr size_t kAlign = __STDCPP_DEFAULT_NEW_ALIGNMENT__;
  // A larger one is not taken: the object and each of its components get blocks of their own.
  static constexpr size_t kMostBytes = UINT16_MAX;

  explicit ObjectBlock(size_t components);
  // Room for the next component, of `size` bytes aligned to `align`.
  void Add(size_t size, size_t align);

  size_t components() const { return components_; }
  size_t size() const { return size_; }

 private:
  size_t components_;
  size_t size_;
};

class GameObject final : public Object {
 public:
  GameObject(Scene& scene, std::string_view name);
  ~GameObject() override;

  const std::string& name() const { return labels_->name.str(); }
  void SetName(std::string_view name);
  const std::string& tag() const { return labels_->tag.str(); }
  void SetTag(std::string_view tag);
  bool CompareTag(std::string_view tag) const { return labels_->tag == tag; }
  int layer() const { return layer_; }
  void SetLayer(int layer);

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene& scene() const { return *labels_->scene; }
  // Path from the root, "Course/Bottle".
  std::string path() const;

  // In the object's block when it was made in one and the room taken ahead for this component
  // is still free; else in a block of its own.
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    void* room = TakeRoom(sizeof(T), alignof(T));
    T* component = room != nullptr ? ::new (room) T(std::forward<Args>(args)...) : new T(std::forward<Args>(args)...);
    Attach(*component, Component::OverridesUpdate<T>(), Component::OverridesStart<T>());
    return *component;
  }

  template <class T>
  T* GetComponent() const {
    for (Component* c : components()) {
      if (auto* typed = dynamic_cast<T*>(c)) return typed;
    }
    return nullptr;
  }

  // A live component of type T (one not destroyed): the one at place `at` of the list when that
  // is a T itself (not of a type derived from it), else the first. A holder that keeps the place
  // where it found its object's component (a clone's components keep their order) finds it
  // again with one look instead of a walk. `at` is set to the place found; nullptr when the
  // object has no live T.
  template <class T>
  T* FindComponent(size_t& at) const {
    if (at < componentCount_) {
      Component* c = components_[at];
      if (typeid(*c) == typeid(T) && HoldsLive(*c)) return static_cast<T*>(c);
    }
    return FindComponentAfresh<T>(at);
  }

  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> found;
    for (Component* c : components()) {
      if (auto* typed = dynamic_cast<T*>(c)) found.push_back(typed);
    }
    return found;
  }

  // This object first, then its descendants depth first; inactive ones only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* own = GetComponent<T>()) return own;
    for (const Transform* child : transform_.children()) {
      if (T* found = child->gameObject().GetComponentInChildren<T>(includeInactive)) return found;
    }
    return nullptr;
  }

  std::span<Component* const> components() const { return {components_, componentCount_}; }
  // At most this many components on one object (adding one more throws std::length_error).
  static constexpr size_t kMaxComponents = UINT16_MAX;
  // Room for `count` more components, for a builder that knows how many are coming: one block
  // of the right size instead of a growing one.
  void ReserveComponents(size_t count);

  // Destroys the component alone (OnDisable, OnDestroy now; memory at the end of the frame, its
  // room in the object's block only with the object).
  void RemoveComponent(Component& component);

  // Ends the room taken ahead in the object's block: components added from now on get blocks of
  // their own. A builder calls it once the object's components are in.
  void CloseBlock() { blockUsed_ = blockSize_; }
  // Bytes of the object's block (0 when the object has a heap block of its own).
  size_t blockSize() const { return blockSize_; }
  // True when `p` lies in the object's block.
  bool InBlock(const void* p) const {
    const char* at = static_cast<const char*>(p);
    const char* begin = reinterpret_cast<const char*>(this);
    return at >= begin && at < begin + blockSize_;
  }

 private:
  friend class Scene;
  friend class Transform;
  GameObject(Scene& scene, std::string_view name, const ObjectBlock& block);
  // The object alone in `block.size()` bytes, with room for what `block` lists.
  static std::unique_ptr<GameObject> MakeInBlock(Scene& scene, std::string_view name, const ObjectBlock& block);
  void* TakeRoom(size_t size, size_t align);
  // For a component in this object's list: alive (Ref's sense) is neither it nor the object
  // destroyed, which it reads without a look into the live table.
  bool HoldsLive(const Component& c) const { return !destroyed_ && !c.destroyed_; }
  // Out of line: FindComponent's one look stays small where it is used.
  template <class T>
  [[gnu::noinline]] T* FindComponentAfresh(size_t& at) const {
    for (size_t i = 0; i < componentCount_; ++i) {
      if (auto* typed = dynamic_cast<T*>(components_[i]); typed != nullptr && HoldsLive(*typed)) {
        at = i;
        return typed;
      }
    }
    return nullptr;
  }
  // `updates`, `starts`: the component's type has an Update (the frame calls no other), a Start
  // of its own.
  void Attach(Component& component, bool updates, bool starts);
  // Ends and frees a component of this object (in place when it is in the block).
  void DeleteComponent(Component* component);
  Component** ListInBlock() { return reinterpret_cast<Component**>(reinterpret_cast<char*>(this) + sizeof(GameObject)); }
  bool ListIsInBlock() { return blockSize_ != 0 && components_ == ListInBlock(); }
  void GrowList(size_t capacity);
  void RefreshActive(bool parentActive);

  // Packed like Component's: every piece is one of these.
  uint32_t sceneIndex_ = 0;
  // The scene, the name and the tag, which every clone of a template repeats, held once for them.
  struct Labels {
    SharedText name;
    SharedText tag;
    Scene* scene = nullptr;
    bool operator==(const Labels& other) const {
      return &name.str() == &other.name.str() && &tag.str() == &other.tag.str() && scene == other.scene;
    }
    size_t Hash() const;
  };
  Interned<Labels> labels_;
  // In the bytes before the Transform's.
  uint8_t layer_ : 5 = 0;
  bool activeSelf_ : 1 = true;
  bool activeInHierarchy_ : 1 = true;
  bool destroyed_ : 1 = false;
  // The room taken so far of the block this object heads; the block's size (0: none, at most
  // ObjectBlock::kMostBytes) lies in the spare bytes after the Transform's fields.
  uint16_t blockUsed_ = 0;
  uint16_t componentCount_ = 0;
  uint16_t componentCapacity_ = 0;
  [[no_unique_address]] Transform transform_;
  uint16_t blockSize_ = 0;
  // The components, owned: in the block's room while they fit there, else on the heap.
  Component** components_ = nullptr;
};

}  // namespace engine
