#include "engine/tween/tween.h"

#include <cmath>
#include <utility>

#include "engine/core/game_object.h"

namespace engine {
namespace {

constexpr double kTimeEpsilon = 1e-6;

// Resumes the awaiters in the order they came, by index: one that resumes may cancel another,
// which then reads as forgotten (a null entry). A finished tween takes no new awaiters.
void Finish(detail::TweenState& tween) {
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
  if (tween.duration <= 0.0f) {
    complete = tween.loops >= 0;
    bool backwards = tween.loopType == LoopType::Yoyo && tween.loops > 0 && tween.loops % 2 == 0;
    return backwards ? 0.0f : 1.0f;
  }
  double plays = tween.elapsed / tween.duration;
  complete = tween.loops >= 0 && plays + kTimeEpsilon >= tween.loops;
  int play;
  double local;
  if (complete) {
    play = tween.loops - 1;
    local = 1.0;
  } else {
    play = static_cast<int>(std::floor(plays));
    local = plays - play;
  }
  bool backwards = tween.loopType == LoopType::Yoyo && play % 2 == 1;
  float t = static_cast<float>(backwards ? 1.0 - local : local);
  return Evaluate(tween.ease, t);
}

}  // namespace

TweenHandle& TweenHandle::SetEase(Ease ease) {
  if (state_) state_->ease = ease;
  return *this;
}

TweenHandle& TweenHandle::SetLoops(int loops, LoopType type) {
  if (state_) {
    state_->loops = loops == 0 ? 1 : loops;
    state_->loopType = type;
  }
  return *this;
}

void TweenHandle::Kill() {
  if (state_ && !state_->finished) Finish(*state_);
}

TweenManager::~TweenManager() {
  for (auto& tween : tweens_) {
    CancelAwaiters(*tween);
    tween->finished = true;
  }
}

void TweenManager::OnBeforeFree() {
  for (auto& tween : tweens_) {
    for (size_t i = 0; i < tween->waiters.size(); ++i) detail::EndDeadOwners(tween->waiters[i].handle, tween->waiters[i].promise);
    DropForgotten(*tween);
  }
}

TweenHandle TweenManager::Add(const Object& target, float duration, std::function<void(float)> apply) {
  auto state = std::make_shared<detail::TweenState>();
  state->targetSlot = target.slot();
  state->targetGeneration = target.generation();
  state->duration = duration;
  state->apply = std::move(apply);
  state->createdOnFrame = scene_->time().frameCount;
  tweens_.push_back(state);
  return TweenHandle(std::move(state));
}

void TweenManager::OnTweens() {
  const uint64_t frame = scene_->time().frameCount;
  const float delta = scene_->time().deltaTime;
  const size_t count = tweens_.size();  // tweens created while advancing start next frame
  for (size_t i = 0; i < count; ++i) {
    std::shared_ptr<detail::TweenState> tween = tweens_[i];
    if (tween->finished || tween->createdOnFrame == frame) continue;
    if (!tween->TargetAlive()) {
      Finish(*tween);
      continue;
    }
    tween->elapsed += delta;
    bool complete = false;
    tween->apply(Progress(*tween, complete));
    if (complete) Finish(*tween);
  }
  std::erase_if(tweens_, [](const auto& t) { return t->finished; });
}

namespace {

// Exact at both ends, so a tween lands on its target value (and a yoyo back on its start).
template <class T>
T Lerp(const T& from, const T& to, float k) {
  if (k == 0.0f) return from;
  if (k == 1.0f) return to;
  return from + (to - from) * k;
}

TweenManager& ManagerOf(const GameObject& object) { return object.scene().System<TweenManager>(); }

TweenManager& ManagerOf(const Object& object) {
  if (const auto* go = dynamic_cast<const GameObject*>(&object)) return ManagerOf(*go);
  if (const auto* c = dynamic_cast<const Component*>(&object)) return ManagerOf(c->gameObject());
  return Scene::Current()->System<TweenManager>();
}

}  // namespace

TweenHandle Tween::Position(Transform& transform, const Vec3& to, float seconds) {
  Vec3 from = transform.position();
  return ManagerOf(transform.gameObject()).Add(transform.gameObject(), seconds, [&transform, from, to](float k) {
    transform.SetPosition(Lerp(from, to, k));
  });
}

TweenHandle Tween::LocalPosition(Transform& transform, const Vec3& to, float seconds) {
  Vec3 from = transform.localPosition();
  return ManagerOf(transform.gameObject()).Add(transform.gameObject(), seconds, [&transform, from, to](float k) {
    transform.SetLocalPosition(Lerp(from, to, k));
  });
}

TweenHandle Tween::LocalScale(Transform& transform, const Vec3& to, float seconds) {
  Vec3 from = transform.localScale();
  return ManagerOf(transform.gameObject()).Add(transform.gameObject(), seconds, [&transform, from, to](float k) {
    transform.SetLocalScale(Lerp(from, to, k));
  });
}

TweenHandle Tween::Float(Object& target, float from, float to, float seconds, std::function<void(float)> onUpdate) {
  return ManagerOf(target).Add(target, seconds, [from, to, onUpdate = std::move(onUpdate)](float k) { onUpdate(Lerp(from, to, k)); });
}

TweenHandle Tween::Value(Object& target, const std::function<float()>& get, std::function<void(float)> set, float to, float seconds) {
  return Float(target, get(), to, seconds, std::move(set));
}

}  // namespace engine
