#pragma once
// Owns every piece in play: clones pieces ahead from one template at each stage start, hands them
// out (deciding which become rubies) and takes them back by switching them off. A piece is in the
// pool while its object is inactive.

#include <cstddef>
#include <vector>

#include "base/scene_singleton.h"
#include "engine/assets/prefab_ref.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

class Ball;

class BallPool : public SceneSingleton<BallPool> {
 public:
  engine::PrefabRef ballTemplate;
  int InitialCount = 0;  // pieces cloned ahead at each initialisation
  int rubyRate = 10;     // every rubyRate-th hand-out without a given kind is a ruby; 0: none

  // A new list of InitialCount inactive clones at the origin. The pieces of the previous list
  // are destroyed (with any multiplication they were running), so that stage after stage the
  // scene holds only the current stage's pieces.
  void Initialize();

  // Hands out the earliest-cloned free piece at `dropPos` (identity rotation, active), growing
  // the list by one when every piece is in play. A ruby when `isRubyBall`; when neither that nor
  // `isForce` is set, a ruby exactly when the hand-out count is a multiple of rubyRate. Null (after
  // logging why) only when there is no template or it has no Ball.
  Ball* GetBall(const engine::Vec3& dropPos, bool isRubyBall, bool isForce);
  // Takes a piece back: normal again, no checkpoint bits, switched off. Velocity and trail stay.
  void ReleaseBall(engine::GameObject& ball);
  // The same for a piece whose Ball is at hand.
  void ReleaseBall(Ball& piece);
  // True when no piece of the current list is active (an empty list included).
  bool IsBallAllRelease() const;
  // Takes back every piece of the current list.
  void ResetAllBall();

  // The pieces of the current list, in cloning order (null once destroyed).
  const std::vector<Ball*>& pooledBalls() const { return balls_; }
  // GetBall calls since the component was created; never reset.
  int instanceCount() const { return instanceCount_; }

 protected:
  // Its pieces may outlive it: they forget it.
  void OnDestroy() override;

 private:
  friend class Ball;

  Ball* Clone(const engine::Vec3& position);
  // Takes ahead the engine's room for `pieces` in play at once, so that handing them out
  // allocates nothing.
  void ReserveForPlay(size_t pieces);
  // A piece of the list went inactive: the search for a free one must look there again.
  void NoteReleased(size_t index);
  // A piece of the list is being destroyed: its entry empties at once.
  void NoteDestroyed(size_t index, const Ball& ball);

  // Plain pointers, half a weak handle's size for thousands of pieces: a piece empties its own
  // entry as it is destroyed (NoteDestroyed).
  std::vector<Ball*> balls_;
  // Every entry before it is in play (or destroyed): where the walk for a free piece starts.
  size_t searchFrom_ = 0;
  int instanceCount_ = 0;
};
