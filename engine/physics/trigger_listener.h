#pragma once
// Gathers trigger entries during a Box2D step and hands them to the trigger objects' components
// after it. Internal to engine/physics.
//
// An entry is a sensor contact that began touching: Box2D keeps a touching contact alive while
// the two stay overlapped, so a collider that stays inside is not reported again, and one that
// left (or whose shape left the simulation) comes back as a new contact.

#include <box2d/box2d.h>

#include <cstdint>
#include <vector>

#include "engine/core/object.h"
#include "engine/physics/pile_freeze.h"

namespace engine {

class Collider;

struct TriggerEvent {
  uint64_t triggerId;
  uint64_t otherId;
  Ref<Collider> trigger;
  Ref<Collider> other;
  // Which stay in the simulation the two were in: an entry of a collider that left and came back
  // before the dispatch belongs to a stay that is over.
  uint32_t triggerGeneration;
  uint32_t otherGeneration;
};

class TriggerListener final : public b2ContactListener {
 public:
  TriggerListener();

  void BeginContact(b2Contact* contact) override;
  // The world's one contact listener also tells its freezer of the contacts that end.
  void EndContact(b2Contact* contact) override {
    if (freeze_ != nullptr) freeze_->ContactEnded(*contact, clockOf_);
  }
  void TellEnds(physics_detail::PileFreeze* freeze, physics_detail::PileFreeze::ClockOf clockOf) {
    freeze_ = freeze;
    clockOf_ = clockOf;
  }

  // Reports the entries gathered since the last call, by trigger creation order and then by the
  // entering collider's id, each to every active component on the trigger's object. Callbacks
  // may destroy, deactivate or release anything: each delivery first checks that both colliders
  // are still in the same stay in the simulation.
  void Dispatch();

  // The pair is touching and will begin to touch again as a fresh Box2D contact (the trigger's
  // body changed type, which drops its contacts; Box2D finds them again at the end of the next
  // step and reports them in the one after): that entry is not a real one.
  void HoldBack(const Collider& trigger, const Collider& other);

 private:
  static bool InSameStay(const Collider* collider, uint32_t generation);
  void Add(Collider& trigger, Collider& other);

  std::vector<TriggerEvent> events_;  // capacity kept: no allocation per entry once warmed up
  struct HeldBack {
    uint64_t triggerId;
    uint64_t otherId;
    int stepsLeft;
  };
  std::vector<HeldBack> heldBack_;
  physics_detail::PileFreeze* freeze_ = nullptr;
  physics_detail::PileFreeze::ClockOf clockOf_ = nullptr;
};

}  // namespace engine
