#pragma once
// Runs the in-game phase of one stage, from the first tap to the clear or fail screen: keeps the
// stage's piece counters (held by ScoreManager) and the HUD up to date as pieces are created and
// lost, decides between fail and clear once the bottle stops taking pieces, and runs the finale
// of a cleared stage: the zoom onto the bottle, the squirt-out through its bonus tiers with the
// ruby count-up, confetti, the Complete event and the clear screen. Lives on the stage's camera
// object, so every play starts from fresh state.

#include "base/rate_enum.h"
#include "base/scene_singleton.h"
#include "engine/core/object.h"
#include "engine/task/task.h"

class BottleController;
class CourseObjectController;
class MainCameraController;

class InGameManager : public SceneSingleton<InGameManager> {
 public:
  // Set in the stage template.
  engine::Ref<BottleController> bottleController;
  engine::Ref<MainCameraController> mainCameraController;

  // The first tap of a stage: the start screen gives way to the game, the HUD counters show.
  void GameStart();

  // A normal piece was created (by the generator or a multiplication).
  void IncreaseTumbix();
  // A normal piece was lost; the count never goes below 0.
  void DecreaseTumbix();
  // A ruby entered the bottle.
  void IncreaseRuby();
  // A ruby was lost; the count never goes below 0.
  void DecreaseRuby();

  // The bottle's entry window has closed (once per stage): fail below the target, else the finale.
  void EndTumbixInBottle();
  // The stage is lost: the fail screen with the counts, status FailUI. May come more than once.
  void StartGameFailed();
  // Whether any piece has entered the bottle yet.
  bool IsTumbixEnterStart() const;

  CourseObjectController* courseObjectController() const { return courseObjectController_.Get(); }

  // The squirt-out: a value tween from 0 to 36 x rate over rate seconds that passes the bonus
  // tiers, with the ruby count-up alongside; completes when both have ended. `rate` above 1.1 is
  // taken as 1.1.
  engine::Task<void> StartSquirtOut(float rate);
  // The tier a squirt-out of `rate` reaches: NONE below 0.2, then X20, X40, X60 from 0.2, 0.45,
  // 0.7, and X100 from 1.0.
  static RateEnum TierForRate(float rate);

 protected:
  // Takes the stage's course (the one object tagged "Course") and sets it to play.
  void Start() override;

 private:
  struct SquirtOutState;

  // The finale of a cleared stage, started and left to run.
  engine::Task<void> EndTumbixInBottleAsync();
  // How full the bottle is: TumbixScore over the stage's maxTumbixInBottle.
  float SquirtOutRate() const;
  // One frame of the squirt-out tween at value `value`.
  void UpdateSquirtOut(SquirtOutState& state, float value);

  engine::Ref<CourseObjectController> courseObjectController_;
};
