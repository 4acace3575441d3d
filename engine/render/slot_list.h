#pragma once
// An unordered list of registered items with O(1) add and remove: each item keeps its own
// index (its slot) in the member `Slot`, and removal moves the last item into the hole.

#include <vector>

namespace engine {

template <class T, int T::*Slot>
class SlotList {
 public:
  void Add(T& item) {
    int& slot = item.*Slot;
    if (slot >= 0) return;
    slot = static_cast<int>(entries_.size());
    entries_.push_back(&item);
  }
  void Remove(T& item) {
    int& slot = item.*Slot;
    if (slot < 0 || slot >= static_cast<int>(entries_.size())) return;
    T* last = entries_.back();
    entries_[slot] = last;
    last->*Slot = slot;
    entries_.pop_back();
    slot = -1;
  }
  size_t size() const { return entries_.size(); }
  size_t capacity() const { return entries_.capacity(); }
  void Reserve(size_t items) { entries_.reserve(items); }
  T& operator[](size_t i) const { return *entries_[i]; }

 private:
  std::vector<T*> entries_;  // one pointer per item: thousands of pieces have two renderers
};

}  // namespace engine
