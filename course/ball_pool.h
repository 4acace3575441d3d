#pragma once
// Owns every piece in play: clones pieces ahead from one template at each stage start, hands them
// out and takes them back by switching them off. A piece is in the pool while its object is
// inactive.

#include <vector>

#include "engine/assets/prefab_ref.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "base/scene_singleton.h"

class BallPool : public SceneSingleton<BallPool> {
 public:
  engine::PrefabRef ballTemplate;
  int InitialCount = 0;  // pieces cloned ahead at each initialisation
  int rubyRate = 10;     // every rubyRate-th hand-out without a given kind is a ruby

  // A new list of InitialCount inactive clones at the origin; the previous list is forgotten.
  void Initialize();
  // True when no piece of the current list is active (an empty list included).
  bool IsBallAllRelease() const;

  const std::vector<engine::Ref<engine::GameObject>>& pooledBalls() const { return pooledBalls_; }
  int instanceCount() const { return instanceCount_; }

 private:
  std::vector<engine::Ref<engine::GameObject>> pooledBalls_;
  int instanceCount_ = 0;  // hand-outs since the component was created; never reset
};
