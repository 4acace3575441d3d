#pragma once
// Identity and lifetime of everything a scene holds.
//
// Every GameObject and Component is an Object with a unique id and a slot in the live table.
// A Ref<T> is a weak handle (pointer, slot, generation): destroying the object bumps the
// slot's generation, so every Ref to it compares equal to nullptr from that moment on, while the
// memory itself is only freed at the end of the frame.

#include <cstdint>
#include <cstddef>
#include <new>
#include <type_traits>
#include <vector>

namespace engine {

namespace object_detail {
// Where the live table keeps its slots' generations (object.cpp moves it as the table grows), so
// that a Ref checks its object inline. Constant-initialised: valid before any constructor runs.
struct LiveGenerations {
  const uint32_t* data = nullptr;
  size_t size = 0;
};
inline LiveGenerations g_liveGenerations;
}  // namespace object_detail

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  uint64_t id() const { return id_; }
  // False from the moment Destroy took effect.
  bool IsAlive() const;

  uint32_t slot() const { return slot_; }
  // The slot's generation while this object holds it (kept in the live table, not here).
  uint32_t generation() const;

  // Called by the scene when destruction takes effect: every Ref to this object goes null.
  void MarkDestroyed();

  // Room in the live table for `count` more objects alive at once.
  static void ReserveSlots(size_t count);

  // True when the object in `slot` still has `generation`.
  static bool SlotAlive(uint32_t slot, uint32_t generation) {
    const object_detail::LiveGenerations& live = object_detail::g_liveGenerations;
    return slot < live.size && live.data[slot] == generation;
  }

  // Every object is deleted the same way, `delete object`, whether it has a heap block of its
  // own or was placed in a block that holds several (a clone: its GameObject and components).
  // While a BlockScope for such a block is open, deleting an object placed in it only ends
  // it: its room is poisoned for the address sanitizer (a later use of it is reported) and the
  // block goes with its owner.
  static void* operator new(std::size_t size);
  static void* operator new(std::size_t size, std::align_val_t align);
  static void operator delete(void* p, std::size_t size) noexcept;
  static void operator delete(void* p, std::size_t size, std::align_val_t align) noexcept;

 protected:
  class BlockScope {
   public:
    BlockScope(const void* block, size_t size);
    ~BlockScope();
    BlockScope(const BlockScope&) = delete;
    BlockScope& operator=(const BlockScope&) = delete;

   private:
    const char* begin_;
    const char* end_;
  };

 private:
  // The four bytes after slot_ are left to derived classes (Component's scene index).
  uint64_t id_;
  uint32_t slot_;
};

// Weak handle. Compares equal to nullptr once its object is destroyed (or when empty).
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) {  // NOLINT: implicit on purpose, Ref<T> r = component;
    if (object != nullptr) {
      ptr_ = object;
      slot_ = static_cast<const Object*>(object)->slot();
      generation_ = static_cast<const Object*>(object)->generation();
    }
  }
  Ref(T& object) : Ref(&object) {}  // NOLINT
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) : Ref(other.Get()) {}  // NOLINT

  // The object, or nullptr when empty or destroyed.
  T* Get() const { return ptr_ != nullptr && Object::SlotAlive(slot_, generation_) ? ptr_ : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }

  friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }
  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

 private:
  T* ptr_ = nullptr;
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
};

}  // namespace engine
