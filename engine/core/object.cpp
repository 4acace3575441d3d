#include "engine/core/object.h"

namespace engine {
namespace {

// The live table. Slots are reused; a reused slot carries a higher generation, so a stale Ref
// never mistakes the new occupant for its own object. Main thread only.
struct SlotTable {
  std::vector<uint32_t> generations;  // odd while alive, even while free
  std::vector<uint32_t> freeSlots;
  uint64_t nextId = 1;
};

SlotTable& Table() {
  static SlotTable table;
  return table;
}

}  // namespace

Object::Object() {
  SlotTable& table = Table();
  id_ = table.nextId++;
  if (!table.freeSlots.empty()) {
    slot_ = table.freeSlots.back();
    table.freeSlots.pop_back();
  } else {
    slot_ = static_cast<uint32_t>(table.generations.size());
    table.generations.push_back(0);
  }
  generation_ = ++table.generations[slot_];  // now odd: alive
}

Object::~Object() {
  MarkDestroyed();
  Table().freeSlots.push_back(slot_);
}

bool Object::IsAlive() const { return SlotAlive(slot_, generation_); }

void Object::MarkDestroyed() {
  SlotTable& table = Table();
  if (table.generations[slot_] == generation_) {
    ++table.generations[slot_];  // even: dead, and no longer this generation
  }
}

bool Object::SlotAlive(uint32_t slot, uint32_t generation) {
  const SlotTable& table = Table();
  return slot < table.generations.size() && table.generations[slot] == generation;
}

}  // namespace engine
