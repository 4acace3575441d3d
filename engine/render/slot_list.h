#pragma once
// An unordered list of registered items with O(1) add and remove: each item keeps its own
// index (its slot) in the member `Slot`, and removal moves the last item into the hole. Each
// entry may carry a small value of the list's own beside the item (`Extra`), read without
// touching the item.

#include <vector>

namespace engine {

struct NoExtra {};

template <class T, int T::*Slot, class Extra = NoExtra>
class SlotList {
 public:
  void Add(T& item, const Extra& extra = Extra{}) {
    int& slot = item.*Slot;
    if (slot >= 0) return;
    slot = static_cast<int>(entries_.size());
    entries_.push_back({&item, extra});
  }
  void Remove(T& item) {
    int& slot = item.*Slot;
    if (slot < 0 || slot >= static_cast<int>(entries_.size())) return;
    entries_[slot] = entries_.back();
    entries_[slot].item->*Slot = slot;
    entries_.pop_back();
    slot = -1;
  }
  size_t size() const { return entries_.size(); }
  size_t capacity() const { return entries_.capacity(); }
  void Reserve(size_t items) { entries_.reserve(items); }
  T& operator[](size_t i) const { return *entries_[i].item; }
  // The value beside entry i (a slot is an entry's index).
  Extra& extra(size_t i) { return entries_[i].extra; }
  const Extra& extra(size_t i) const { return entries_[i].extra; }

 private:
  // One pointer per item, and the extra value if any: thousands of pieces have two renderers.
  struct Entry {
    T* item;
    [[no_unique_address]] Extra extra;
  };
  std::vector<Entry> entries_;
};

}  // namespace engine
