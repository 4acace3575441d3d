#include "engine/core/object.h"

#include "engine/core/poison.h"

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

// After the generations' storage may have moved or grown.
void PublishGenerations(const SlotTable& table) { object_detail::g_liveGenerations = {table.generations.data(), table.generations.size()}; }

// The block whose objects are being ended in place (BlockScope), empty when none is.
const char* g_blockBegin = nullptr;
const char* g_blockEnd = nullptr;

bool InOpenBlock(const void* p) {
  const char* at = static_cast<const char*>(p);
  return at >= g_blockBegin && at < g_blockEnd;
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
    PublishGenerations(table);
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
  PublishGenerations(table);
}

void* Object::operator new(std::size_t size) { return ::operator new(size); }

void* Object::operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); }

void Object::operator delete(void* p, std::size_t size) noexcept {
  if (InOpenBlock(p)) {
    PoisonRoom(p, size);
    return;
  }
  // Unsized: a block's first object (its GameObject) frees the whole block this way.
  ::operator delete(p);
}

void Object::operator delete(void* p, std::size_t size, std::align_val_t align) noexcept {
  if (InOpenBlock(p)) {
    PoisonRoom(p, size);
    return;
  }
  ::operator delete(p, align);
}

Object::BlockScope::BlockScope(const void* block, size_t size) : begin_(g_blockBegin), end_(g_blockEnd) {
  g_blockBegin = static_cast<const char*>(block);
  g_blockEnd = g_blockBegin + size;
}

Object::BlockScope::~BlockScope() {
  g_blockBegin = begin_;
  g_blockEnd = end_;
}

}  // namespace engine
