/*
 * Advances eased values frame by frame and resumes the coroutines that wait for them to end. The
 * Tween functions find the manager for their target and Add a state to tweens_; OnTweens then
 * moves that state on by the frame's delta, writes the eased value through a setter or a function,
 * and calls Finish once its plays are used up. Handles share ownership of the state, so it returns
 * to spare_ for reuse only when tweens_ holds the last reference. A waiter whose promise is null
 * has been dropped and is skipped.
 */
#include "engine/tween/tween.h"

#include <cmath>
#include <utility>

#include "engine/core/game_object.h"

namespace engine {
namespace {

// Measured in plays, not seconds: a sum of rounded deltas can stop a hair short of the last play's
// end and would otherwise need one more frame.
constexpr double kTimeEpsilon = 1e-6;

// Exact at both ends, so a tween lands on its target value (and a yoyo back on its start).
template <class T>
T Lerp(const T& from, const T& to, float k) {
  if (k == 0.0f) return from;
  // The formula alone can miss the end: from 1e8 to 1 the difference rounds to -1e8 in float,
  // which gives 0 instead of 1.
  if (k == 1.0f) return to;
  return from + (to - from) * k;
}

void Apply(detail::TweenState& tween, float k) {
  // Each Add fills in one of the two kinds of target, so a null setVector means that apply and its
  // float ends are in use.
  if (tween.setVector != nullptr) {
    (tween.transform->*tween.setVector)(Lerp(tween.from, tween.to, k));
  } else {
    tween.apply(Lerp(tween.applyFrom, tween.applyTo, k));
  }
}

// Resumes the awaiters in the order they came, by index: one that resumes may cancel another,
// which then reads as forgotten (a null entry). A finished tween takes no new awaiters.
void Finish(detail::TweenState& tween) {
  // Set before anyone resumes: a coroutine that awaits this tween again then finds it ready and
  // adds no waiter during the loop, and a Kill from it does nothing.
  tween.finished = true;
  for (size_t i = 0; i < tween.waiters.size(); ++i) {
    detail::PromiseBase* promise = std::exchange(tween.waiters[i].promise, nullptr);
    if (promise != nullptr) detail::ResumeOrCancel(tween.waiters[i].handle, *promise);
  }
  tween.waiters.clear();
}

void DropForgotten(detail::TweenState& tween) {
  std::erase_if(tween.waiters, [](const detail::TweenState::Waiter& w) { return w.promise == nullptr; });
}

// Cancels every awaiter of `tween`.
void CancelAwaiters(detail::TweenState& tween) {
  for (size_t i = 0; i < tween.waiters.size(); ++i) {
    if (detail::PromiseBase* promise = tween.waiters[i].promise) detail::Cancel(*promise);  // nulls the entry
  }
  tween.waiters.clear();
}

// Eased progress of the tween at its current elapsed time.
float Progress(const detail::TweenState& tween, bool& complete) {
  // Without a length there is nothing to divide by, so the value goes straight to its end without
  // easing. A Yoyo of 2 loops ends at 0, one of 3 at 1; an endless tween keeps writing its end
  // value and never completes.
  if (tween.duration <= 0.0f) {
    complete = tween.loops >= 0;
    bool backwards = tween.loopType == LoopType::Yoyo && tween.loops > 0 && tween.loops % 2 == 0;
    return backwards ? 0.0f : 1.0f;
  }
  double plays = tween.elapsed / tween.duration;
  // With duration 0.5 and 3 loops, 0.8 s is 1.6 plays: play 1, local 0.6, which a Yoyo turns into
  // 0.4. At 1.5 s it is complete.
  complete = tween.loops >= 0 && plays + kTimeEpsilon >= tween.loops;
  int play;
  double local;
  if (complete) {
    // Pinned to the end of the last play, so a long frame that overshoots does not wrap into a
    // play that was not asked for.
    play = tween.loops - 1;
    local = 1.0;
  } else {
    play = static_cast<int>(std::floor(plays));
    local = plays - play;
  }
  bool backwards = tween.loopType == LoopType::Yoyo && play % 2 == 1;
  float t = static_cast<float>(backwards ? 1.0 - local : local);
  // The ease comes after the reversal, so a backward play retraces the forward curve.
  return Evaluate(tween.ease, t);
}

}  // namespace

TweenHandle& TweenHandle::SetEase(Ease ease) {
  if (state_) state_->ease = ease;
  return *this;
}

TweenHandle& TweenHandle::SetLoops(int loops, LoopType type) {
  if (state_) {
    // Zero becomes one play, as Progress would otherwise compute play -1. Any negative count is
    // endless.
    state_->loops = loops == 0 ? 1 : loops;
    state_->loopType = type;
  }
  return *this;
}

void TweenHandle::Kill() {
  // Awaiters resume inside this call; the state itself stays in tweens_ until the next OnTweens
  // sweeps it out.
  if (state_ && !state_->finished) Finish(*state_);
}

namespace {
constexpr size_t kSpareStates = 8;
constexpr size_t kAwaitersAhead = 2;
}  // namespace

TweenManager::TweenManager(Scene& scene) : scene_(&scene) {
  tweens_.reserve(2 * kSpareStates);
  spare_.reserve(2 * kSpareStates);
  for (size_t i = 0; i < kSpareStates; ++i) {
    spare_.push_back(std::make_shared<detail::TweenState>());
    spare_.back()->waiters.reserve(kAwaitersAhead);
  }
}

TweenManager::~TweenManager() {
  for (auto& tween : tweens_) {
    CancelAwaiters(*tween);
    // Handles can outlive the manager; this makes them report not playing, so a later await
    // returns at once.
    tween->finished = true;
  }
}

void TweenManager::OnBeforeFree() {
  for (auto& tween : tweens_) {
    for (size_t i = 0; i < tween->waiters.size(); ++i) detail::EndDeadOwners(tween->waiters[i].handle, tween->waiters[i].promise);
    // Erased only after the loop, since erasing inside it would shift entries under the index.
    DropForgotten(*tween);
  }
}

const std::shared_ptr<detail::TweenState>& TweenManager::NewState(const Object& target, float duration) {
  if (spare_.empty()) {
    tweens_.push_back(std::make_shared<detail::TweenState>());
  } else {
    // A fresh state over the old one, which keeps its awaiters' room.
    std::vector<detail::TweenState::Waiter> waiters = std::move(spare_.back()->waiters);
    *spare_.back() = detail::TweenState{};
    waiters.clear();
    spare_.back()->waiters = std::move(waiters);
    tweens_.push_back(std::move(spare_.back()));
    spare_.pop_back();
  }
  detail::TweenState& state = *tweens_.back();
  state.targetSlot = target.slot();
  state.targetGeneration = target.generation();
  state.duration = duration;
  state.createdOnFrame = scene_->time().frameCount;
  // The reference points into tweens_ and is good only until the next tween is added; both Add
  // overloads copy it into a handle before that.
  return tweens_.back();
}

TweenHandle TweenManager::Add(const Object& target, float duration, std::function<void(float)> apply, float from, float to) {
  const std::shared_ptr<detail::TweenState>& state = NewState(target, duration);
  state->apply = std::move(apply);
  state->applyFrom = from;
  state->applyTo = to;
  return TweenHandle(state);
}

TweenHandle TweenManager::Add(Transform& transform, float duration, void (Transform::*set)(const Vec3&), const Vec3& from, const Vec3& to) {
  // The transform's game object is the target, so OnTweens checks that it is alive before using
  // the raw transform pointer.
  const std::shared_ptr<detail::TweenState>& state = NewState(transform.gameObject(), duration);
  state->transform = &transform;
  state->setVector = set;
  state->from = from;
  state->to = to;
  return TweenHandle(state);
}

void TweenManager::OnTweens() {
  const uint64_t frame = scene_->time().frameCount;
  const float delta = scene_->time().deltaTime;
  const size_t count = tweens_.size();  // tweens created while advancing start next frame
  for (size_t i = 0; i < count; ++i) {
    // Held by value: a setter or a resumed coroutine may add tweens, and the vector may then move
    // its elements.
    std::shared_ptr<detail::TweenState> tween = tweens_[i];
    if (tween->finished || tween->createdOnFrame == frame) continue;
    if (!tween->TargetAlive()) {
      Finish(*tween);
      continue;
    }
    tween->elapsed += delta;
    bool complete = false;
    Apply(*tween, Progress(*tween, complete));
    // The last value is written before the awaiters resume, so they see the tween at its end.
    if (complete) Finish(*tween);
  }
  // The finished go; those no handle holds any more are kept for new tweens.
  size_t kept = 0;
  // Live states slide down in order: live, finished, live leaves two, the third moved to index 1.
  // A finished state that a handle still holds just leaves the list and is not reused.
  for (std::shared_ptr<detail::TweenState>& tween : tweens_) {
    if (!tween->finished) {
      if (&tweens_[kept] != &tween) tweens_[kept] = std::move(tween);
      ++kept;
    } else if (tween.use_count() == 1) {
      tween->apply = nullptr;  // what it captured goes now
      spare_.push_back(std::move(tween));
    }
  }
  tweens_.resize(kept);
}

namespace {

TweenManager& ManagerOf(const GameObject& object) { return object.scene().System<TweenManager>(); }

TweenManager& ManagerOf(const Object& object) {
  if (const auto* go = dynamic_cast<const GameObject*>(&object)) return ManagerOf(*go);
  if (const auto* c = dynamic_cast<const Component*>(&object)) return ManagerOf(c->gameObject());
  return Scene::Current()->System<TweenManager>();
}

}  // namespace

TweenHandle Tween::Position(Transform& transform, const Vec3& to, float seconds) {
  return ManagerOf(transform.gameObject()).Add(transform, seconds, &Transform::SetPosition, transform.position(), to);
}

TweenHandle Tween::LocalPosition(Transform& transform, const Vec3& to, float seconds) {
  return ManagerOf(transform.gameObject()).Add(transform, seconds, &Transform::SetLocalPosition, transform.localPosition(), to);
}

TweenHandle Tween::LocalScale(Transform& transform, const Vec3& to, float seconds) {
  return ManagerOf(transform.gameObject()).Add(transform, seconds, &Transform::SetLocalScale, transform.localScale(), to);
}

TweenHandle Tween::Float(Object& target, float from, float to, float seconds, std::function<void(float)> onUpdate) {
  return ManagerOf(target).Add(target, seconds, std::move(onUpdate), from, to);
}

TweenHandle Tween::Value(Object& target, const std::function<float()>& get, std::function<void(float)> set, float to, float seconds) {
  // The getter is called once, here, so later changes to the value do not shift the start.
  return Float(target, get(), to, seconds, std::move(set));
}

}  // namespace engine
