#pragma once
// A trigger volume where pieces leave the course: each piece that enters lowers its counter (the
// ruby count for a ruby, else the tumbix count) and goes back to the pool. Anything not tagged
// "Ball" passes untouched.

#include <cstddef>

#include "engine/core/component.h"

class DestroyPointView : public engine::Component {
 protected:
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  // Where the last piece held its Ball (the pool's pieces are clones: the next holds it there).
  size_t ballAt_ = 0;
};
