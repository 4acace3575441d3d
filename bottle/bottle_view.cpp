/*
 * Plays the bottle's effects, some at once and some as tasks that wait on tweens, delays or a
 * flag. The entry shake and the delayed puddle are started and left to run by themselves, while
 * the finale's tasks are awaited by their caller. SquirtOutOnePush shares its two flags with
 * Update: the task raises the start flag and sleeps, and Update moves the object and raises the
 * end flag that wakes it.
 */
#include "bottle/bottle_view.h"

#include "base/required.h"
#include "engine/assets/registry.h"
#include "engine/core/log.h"
#include "engine/tween/tween.h"

namespace {

constexpr int kSquirtAnimationDelayMilSec = 500;
constexpr int kPuddleDelayMilSec = 2000;
const engine::Vec3 kSquashedScale{1.0f, 0.95f, 1.0f};

// Effects run from trigger callbacks: a missing one is told, not thrown through the physics step.
void Play(const engine::Ref<engine::ParticleSystem>& particles, const char* what) {
  if (engine::ParticleSystem* system = particles.Get()) {
    system->Play();
  } else {
    engine::log::Error("BottleView.{} is not set", what);
  }
}

}  // namespace

void BottleView::PlayFlash() { Play(lightParticleSystem, "lightParticleSystem"); }

void BottleView::PlayConfetti() { Play(confettiParticleSystem, "confettiParticleSystem"); }

void BottleView::SetActivePuddle(bool active) {
  if (engine::GameObject* puddle = puddleObj.Get()) {
    puddle->SetActive(active);
  } else {
    engine::log::Error("BottleView.puddleObj is not set");
  }
}

void BottleView::ShakingBottleSaveTumbix() {
  // Pieces can fall in faster than a shake lasts; a second tween on the same scale would fight the
  // first and could start from a half-squashed bottle.
  if (isSaveTumbixShaking_) return;
  engine::GameObject* bottle = bottleSaveTumbix.Get();
  if (bottle == nullptr) {
    engine::log::Error("BottleView.bottleSaveTumbix is not set");
    return;
  }
  engine::Forget(ShakeSaveTumbix(*bottle));
}

engine::Task<void> BottleView::ShakeSaveTumbix(engine::GameObject& bottle) {
  // Raised before the first wait and lowered only after the pause, so the pause also holds off the
  // next shake.
  isSaveTumbixShaking_ = true;
  // Two yoyo loops go down and back: height 1 to 0.95 to 1 for a bottle at scale 1. Each loop
  // takes the full duration, so the default of 1 s makes a shake of 2 s.
  co_await engine::Tween::LocalScale(bottle.transform(), kSquashedScale, bottleSaveTumbixDuration).SetLoops(2, engine::LoopType::Yoyo);
  co_await engine::Delay(bottleSaveTumbixIntervalMillSec);
  isSaveTumbixShaking_ = false;
}

engine::Task<void> BottleView::ShakingBottleSquirtOut() {
  co_await engine::Delay(kSquirtAnimationDelayMilSec);
  engine::Animation& animation = Required(bottle1Anim.Get(), "BottleView.bottle1Anim");
  if (!animation.Play()) engine::log::Error("BottleView.bottle1Anim has no default clip");
  // The reference is looked up again on each check because the animation may go away during the
  // wait; that ends the wait, as does a clip that never started.
  co_await engine::WaitUntil([this] {
    const engine::Animation* playing = bottle1Anim.Get();
    return playing == nullptr || !playing->isPlaying();
  });
  co_await engine::Delay(bottleSquirtOutIntervalMillSec);
}

void BottleView::ReadySquirtOutBottle() {
  engine::GameObject& squirt = Required(bottleSquirtOut.Get(), "BottleView.bottleSquirtOut");
  const engine::GameObject& bottle = Required(bottleSaveTumbix.Get(), "BottleView.bottleSaveTumbix");
  squirt.SetActive(true);
  // Copying the scale makes the swap match the bottle's current size, even in the middle of a
  // shake, and gives ChangeSquirtOutBottleScale its starting point.
  squirt.transform().SetLocalScale(bottle.transform().localScale());
}

engine::Task<bool> BottleView::ChangeSquirtOutBottleScale() {
  engine::GameObject& squirt = Required(bottleSquirtOut.Get(), "BottleView.bottleSquirtOut");
  co_await engine::Tween::LocalScale(squirt.transform(), engine::Vec3(1.0f), bottleSquirtOutScaleDuration).SetEase(engine::Ease::InBounce);
  co_return true;
}

// The end flag is cleared before the wait, or a flag left from an earlier push would end this one
// at once. The distance covered is not cleared: after a full push, a further one lasts only until
// the next Update.
engine::Task<void> BottleView::SquirtOutOnePush(float distanceRate) {
  isStartSquirtOut_ = true;
  isEndSquirtOut_ = false;
  Required(squirtOutObj.Get(), "BottleView.squirtOutObj").SetActive(true);
  DispPuddle();
  co_await engine::WaitUntil([this] { return isEndSquirtOut_; });
}

// Starts the delay without waiting for it, so the puddle's timing is independent of how long the
// push takes.
void BottleView::DispPuddle() { engine::Forget(ShowPuddleLater()); }

engine::Task<void> BottleView::ShowPuddleLater() {
  co_await engine::Delay(kPuddleDelayMilSec);
  SetActivePuddle(true);
}

void BottleView::Update() {
  if (!isStartSquirtOut_) return;
  // The delta time is used directly as a distance, which makes the speed one world unit per second
  // of game time: the default 10 units take about 10 s.
  const float step = time().deltaTime;
  if (engine::GameObject* squirt = squirtOutObj.Get()) {
    engine::Transform& transform = squirt->transform();
    transform.SetPosition(transform.position() + engine::Vec3(0.0f, step, 0.0f));
  }
  // Counted even when the object is missing, so that the task waiting in SquirtOutOnePush still
  // ends.
  squirtOutDistance_ += step;
  if (squirtOutDistance_ >= maxSquirtOutDistance) {
    isStartSquirtOut_ = false;
    isEndSquirtOut_ = true;
  }
}

ENGINE_REGISTER_COMPONENT(BottleView) {
  type.Field("bottleSaveTumbix", &BottleView::bottleSaveTumbix)
      .Field("bottleSquirtOut", &BottleView::bottleSquirtOut)
      .Field("squirtOutObj", &BottleView::squirtOutObj)
      .Field("puddleObj", &BottleView::puddleObj)
      .Field("lightParticleSystem", &BottleView::lightParticleSystem)
      .Field("confettiParticleSystem", &BottleView::confettiParticleSystem)
      .Field("bottleSaveTumbixDuration", &BottleView::bottleSaveTumbixDuration)
      .Field("bottleSaveTumbixIntervalMillSec", &BottleView::bottleSaveTumbixIntervalMillSec)
      .Field("bottleSquirtOutIntervalMillSec", &BottleView::bottleSquirtOutIntervalMillSec)
      .Field("bottleSquirtOutScaleDuration", &BottleView::bottleSquirtOutScaleDuration)
      .Field("maxSquirtOutDistance", &BottleView::maxSquirtOutDistance)
      .Field("bottle1Anim", &BottleView::bottle1Anim);
}
