#pragma once
// A value held once for every holder of an equal value: the settings that thousands of clones of
// one template repeat (a trail's looks, a piece's materials). A handle is one pointer; copying it
// counts a holder, and the value goes when its last holder does. A holder changes its value by
// taking another (Set, or Edit on a copy), so a change on one holder never reaches another. Main
// thread only, like the objects that hold it.
//
// T needs an `operator==` that is an equivalence (floats compared bit for bit: a NaN setting must
// find itself) and a `size_t Hash() const` that agrees with it. The empty handle holds T{}, and
// so does a handle given a value equal to T{}.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <utility>

namespace engine {

// For T's operator== and Hash: a float's bits, and bits folded into a hash.
inline uint32_t FloatBits(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}
inline size_t HashCombine(size_t seed, size_t bits) { return seed ^ (bits + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2)); }

template <class T>
class Interned {
 public:
  Interned() = default;
  explicit Interned(const T& value) {
    if (value == Default()) return;
    Table& values = Values();
    auto found = values.find(&value);
    if (found == values.end()) {
      auto* node = new Node{value};
      found = values.emplace(&node->value, node).first;
    }
    node_ = found->second;
    ++node_->holders;
  }
  Interned(const Interned& other) : node_(other.node_) {
    if (node_ != nullptr) ++node_->holders;
  }
  Interned(Interned&& other) noexcept : node_(std::exchange(other.node_, nullptr)) {}
  Interned& operator=(const Interned& other) {
    Interned copy(other);
    std::swap(node_, copy.node_);
    return *this;
  }
  Interned& operator=(Interned&& other) noexcept {
    std::swap(node_, other.node_);
    return *this;
  }
  ~Interned() { Release(); }

  const T& get() const { return node_ != nullptr ? node_->value : Default(); }
  const T& operator*() const { return get(); }
  const T* operator->() const { return &get(); }

  void Set(T value) {
    if (node_ != nullptr && node_->holders == 1) {
      Replace(std::move(value));
    } else {
      *this = Interned(value);
    }
  }
  // Holds a copy of the value as `change` leaves it.
  template <class Change>
  void Edit(Change&& change) {
    T value = get();
    change(value);
    Set(std::move(value));
  }

  // Distinct values held now (not counting T{}), for tests and measurements.
  static size_t DistinctValues() { return Values().size(); }

 private:
  struct Node {
    T value;
    size_t holders = 0;
  };
  struct Hash {
    size_t operator()(const T* value) const { return value->Hash(); }
  };
  struct Equal {
    bool operator()(const T* a, const T* b) const { return *a == *b; }
  };
  // Keyed by the node's own value. Never destroyed: a handle in a static object may still let go
  // of its value after every other static is gone.
  using Table = std::unordered_map<const T*, Node*, Hash, Equal>;
  static Table& Values() {
    static auto* values = new Table();
    return *values;
  }
  static const T& Default() {
    static const auto* value = new T{};
    return *value;
  }

  // The sole holder's change: its record takes the new value in place, unless another holds that
  // value already (a builder reading a template's fields one by one makes no record per field).
  void Replace(T value) {
    Table& values = Values();
    auto own = values.extract(&node_->value);
    const bool plain = value == Default();
    auto found = plain ? values.end() : values.find(&value);
    if (plain || found != values.end()) {
      delete node_;
      node_ = plain ? nullptr : found->second;
      if (node_ != nullptr) ++node_->holders;
      return;
    }
    node_->value = std::move(value);
    values.insert(std::move(own));  // its key points at the value, now hashed anew
  }

  void Release() {
    if (node_ == nullptr || --node_->holders > 0) return;
    Values().erase(&node_->value);
    delete node_;
    node_ = nullptr;
  }

  Node* node_ = nullptr;
};

}  // namespace engine
