#pragma once
// Walking many of Box2D's contact lists at once. A contact lies in the lists of its two bodies,
// strung through the contacts themselves, and in a big world a contact read mostly misses the
// cache: down one list each read waits on the one before. Walking several lists a step each in
// turn keeps as many reads on their way at once.

#include <cstddef>

namespace engine::physics_detail {

inline constexpr size_t kWalkChains = 8;

// Walks the lists that `nextList` hands out, kWalkChains of them at once, one edge along each in
// turn. `nextList(edge)` sets `edge` to the next list's first edge (null for an empty list) and
// returns true, or returns false while no list is left; it may hand out more lists as the walk
// goes (the walk ends after a round that took no list and visited no edge). `visit(edge)`
// returns false to stop the walk, and then so does this.
template <class Edge, class NextList, class Visit>
bool WalkListsInTurns(NextList&& nextList, Visit&& visit) {
  Edge* chains[kWalkChains] = {};
  for (bool going = true; going;) {
    going = false;  // until a list is taken or an edge visited in this round
    for (Edge*& edge : chains) {
      if (edge == nullptr) {
        if (!nextList(edge)) continue;
        going = true;
        if (edge == nullptr) continue;
      }
      if (!visit(*edge)) return false;
      edge = edge->next;
      going = true;
    }
  }
  return true;
}

}  // namespace engine::physics_detail
