#pragma once
// What the player sees of the bottle: the squash when pieces fall in, the flash and the confetti,
// the squirt animation, the squirt bottle that scales up for the squirt-out, the push of the
// squirt-out object and the puddle. No game rules; the bottle controller calls it. Every wait and
// tween runs on scaled game time.

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/render/animation.h"
#include "engine/render/particle_system.h"
#include "engine/task/task.h"

class BottleView : public engine::Component {
 public:
  // Set in the scene or stage template.
  engine::Ref<engine::GameObject> bottleSaveTumbix;  // the bottle while pieces fall in
  engine::Ref<engine::GameObject> bottleSquirtOut;   // the bottle of the squirt-out
  engine::Ref<engine::GameObject> squirtOutObj;      // pushed upward by SquirtOutOnePush
  engine::Ref<engine::GameObject> puddleObj;
  engine::Ref<engine::ParticleSystem> lightParticleSystem;     // the flash of an entering piece
  engine::Ref<engine::ParticleSystem> confettiParticleSystem;  // after the squirt-out
  float bottleSaveTumbixDuration = 1.0f;    // one half of the entry shake, seconds
  int bottleSaveTumbixIntervalMillSec = 0;  // pause after an entry shake
  int bottleSquirtOutIntervalMillSec = 0;   // pause after the squirt animation
  float bottleSquirtOutScaleDuration = 1.0f;
  float maxSquirtOutDistance = 10.0f;       // world units, over the component's life
  engine::Ref<engine::Animation> bottle1Anim;  // plays the squirt animation (its default clip)

  void PlayFlash();
  void PlayConfetti();
  void SetActivePuddle(bool active);
  // Squashes the bottle and lets it spring back, then pauses; dropped while one runs.
  void ShakingBottleSaveTumbix();
  // The squirt animation and the pause after it.
  engine::Task<void> ShakingBottleSquirtOut();
  // Shows the squirt bottle at the scale the bottle has now.
  void ReadySquirtOutBottle();
  // Scales the squirt bottle up to (1, 1, 1) with an in-bounce; always true.
  engine::Task<bool> ChangeSquirtOutBottleScale();
  // Shows the squirt-out object and lets the per-frame step carry it up until the distance is
  // covered. `distanceRate` does not change the push.
  engine::Task<void> SquirtOutOnePush(float distanceRate);
  // Shows the puddle 2 s later.
  void DispPuddle();

  bool isSaveTumbixShaking() const { return isSaveTumbixShaking_; }
  float squirtOutDistance() const { return squirtOutDistance_; }
  bool isStartSquirtOut() const { return isStartSquirtOut_; }
  bool isEndSquirtOut() const { return isEndSquirtOut_; }

 protected:
  void Update() override;

 private:
  engine::Task<void> ShakeSaveTumbix(engine::GameObject& bottle);
  engine::Task<void> ShowPuddleLater();

  bool isSaveTumbixShaking_ = false;
  float squirtOutDistance_ = 0.0f;
  bool isStartSquirtOut_ = false;
  bool isEndSquirtOut_ = false;
};
