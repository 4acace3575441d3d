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
  ++table.generations[slot_];  // now odd: alive
}

Object::~Object() {
  MarkDestroyed();
  Table().freeSlots.push_back(slot_);
}

bool Object::IsAlive() const { return (Table().generations[slot_] & 1u) != 0; }

// The slot is this object's until its destructor, so its generation is the slot's while alive,
// and one less once destruction made the slot's even.
uint32_t Object::generation() const { return (Table().generations[slot_] - 1u) | 1u; }

void Object::MarkDestroyed() {
  uint32_t& generation = Table().generations[slot_];
  if ((generation & 1u) != 0) ++generation;  // even: dead, and no longer this generation
}

void Object::ReserveSlots(size_t count) {
  SlotTable& table = Table();
  if (count > table.freeSlots.size()) table.generations.reserve(table.generations.size() + count - table.freeSlots.size());
}

bool Object::SlotAlive(uint32_t slot, uint32_t generation) {
  const SlotTable& table = Table();
  return slot < table.generations.size() && table.generations[slot] == generation;
}

}  // namespace engine
