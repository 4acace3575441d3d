#include "engine/physics/trigger_listener.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/physics/box2d_bridge.h"
#include "engine/physics/collider.h"

namespace engine {
bool TriggerListener::InSameStay(const Collider* c, uint32_t generation) {
  return c != nullptr && c->isInSimulation() && c->simulationGeneration_ == generation;
}

TriggerListener::TriggerListener() { events_.reserve(256); }

void TriggerListener::BeginContact(b2Contact* contact) {
  b2Fixture* a = contact->GetFixtureA();
  b2Fixture* b = contact->GetFixtureB();
  if (!a->IsSensor() && !b->IsSensor()) return;  // the common case: solid against solid
  Collider* ca = physics_detail::UserData<Collider>(*a);
  Collider* cb = physics_detail::UserData<Collider>(*b);
  if (ca == nullptr || cb == nullptr || ca == cb) return;
  if (a->IsSensor()) Add(*ca, *cb);
  if (b->IsSensor()) Add(*cb, *ca);
}

void TriggerListener::HoldBack(const Collider& trigger, const Collider& other) { heldBack_.push_back({trigger.id(), other.id(), 2}); }

void TriggerListener::Add(Collider& trigger, Collider& other) {
  if (!heldBack_.empty()) {
    auto held = std::find_if(heldBack_.begin(), heldBack_.end(),
                             [&](const HeldBack& h) { return h.triggerId == trigger.id() && h.otherId == other.id(); });
    if (held != heldBack_.end()) {
      heldBack_.erase(held);
      return;
    }
  }
  events_.push_back({trigger.id(), other.id(), &trigger, &other, trigger.simulationGeneration_, other.simulationGeneration_});
}

void TriggerListener::Dispatch() {
  for (HeldBack& h : heldBack_) --h.stepsLeft;
  std::erase_if(heldBack_, [](const HeldBack& h) { return h.stepsLeft <= 0; });  // the steps that would repeat it are over
  if (events_.empty()) return;
  std::sort(events_.begin(), events_.end(), [](const TriggerEvent& x, const TriggerEvent& y) {
    return x.triggerId != y.triggerId ? x.triggerId < y.triggerId : x.otherId < y.otherId;
  });
  // No step runs during the callbacks, so nothing is added to events_ while it is walked.
  for (size_t i = 0; i < events_.size(); ++i) {
    const TriggerEvent& e = events_[i];
    // A collider of several shapes (an edge chain) touches with each: one entry per collider.
    if (i > 0 && events_[i - 1].triggerId == e.triggerId && events_[i - 1].otherId == e.otherId) continue;
    for (size_t k = 0;; ++k) {
      Collider* trigger = e.trigger.Get();
      Collider* other = e.other.Get();
      if (!InSameStay(trigger, e.triggerGeneration) || !InSameStay(other, e.otherGeneration)) break;
      // By index and fetched anew: a callback may add components to the object.
      const std::span<Component* const> components = trigger->gameObject().components();
      if (k >= components.size()) break;
      Component& target = *components[k];
      if (target.isActiveAndEnabled()) ComponentHooks::TriggerEnter(target, *other);
    }
  }
  events_.clear();
}

}  // namespace engine
