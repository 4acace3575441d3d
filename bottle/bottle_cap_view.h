#pragma once
// The trigger at the bottle's mouth: every piece that reaches it leaves play there, back to the
// pool, and the bottle it feeds hears of it.

#include <cstddef>

#include "bottle/bottle_controller.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

class BottleCapView : public engine::Component {
 public:
  engine::Ref<BottleController> controller;  // set in the scene or stage template; may be empty

 protected:
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  // Where the last piece held its Ball: the pool's pieces are clones, so the next one holds it in
  // the same place and is found with one look.
  size_t ballAt_ = 0;
};
