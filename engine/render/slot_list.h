#pragma once
// An unordered list of registered items with O(1) add and remove: each item keeps its own
// index (its slot) in the member `Slot`, and removal moves the last item into the hole. Each
// entry may carry a small value of the list's own beside the item (`Extra`), read without
// touching the item.

#include <type_traits>
#include <vector>

namespace engine {

struct NoExtra {};

template <class T, int T::*Slot, class Extra = NoExtra>
class SlotList {
  static constexpr bool kHasExtra = !std::is_same_v<Extra, NoExtra>;
  static_assert(!std::is_same_v<Extra, bool>, "std::vector<bool> hands out no references: wrap the flag in a struct");

 public:
  void Add(T& item, const Extra& extra = Extra{}) {
    int& slot = item.*Slot;
    if (slot >= 0) return;
    slot = static_cast<int>(items_.size());
    items_.push_back(&item);
    if constexpr (kHasExtra) extras_.push_back(extra);
  }
  void Remove(T& item) {
    int& slot = item.*Slot;
    if (slot < 0 || slot >= static_cast<int>(items_.size())) return;
    items_[slot] = items_.back();
    items_[slot]->*Slot = slot;
    items_.pop_back();
    if constexpr (kHasExtra) {
      extras_[slot] = extras_.back();
      extras_.pop_back();
    }
    slot = -1;
  }
  size_t size() const { return items_.size(); }
  size_t capacity() const { return items_.capacity(); }
  void Reserve(size_t items) {
    items_.reserve(items);
    if constexpr (kHasExtra) extras_.reserve(items);
  }
  T& operator[](size_t i) const { return *items_[i]; }
  // The value beside entry i (a slot is an entry's index).
  Extra& extra(size_t i) { return extras_[i]; }
  const Extra& extra(size_t i) const { return extras_[i]; }

 private:
  // The items and their extra values in two lists of the same length: a pointer and a flag
  // take 9 bytes so, not a padded 16, and thousands of pieces have two renderers.
  std::vector<T*> items_;
  struct Empty {};
  [[no_unique_address]] std::conditional_t<kHasExtra, std::vector<Extra>, Empty> extras_;
};

}  // namespace engine
