#pragma once
// Tweens: a value eased from where it is to a target over a duration of scaled game time.
//
// A tween starts from the value its target has when the tween is created, begins advancing on
// the next frame's tween phase, and dies with its target object. Its end can be awaited; an
// awaiting coroutine resumes when the tween completes or dies, and is cancelled (before its
// owner's memory is freed) when its owner dies first.

#include "engine/task/coroutine.h"
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/task/task.h"
#include "engine/tween/ease.h"

namespace engine {

enum class LoopType { Restart, Yoyo };

namespace detail {

struct TweenState : WaitList {
  uint32_t targetSlot = 0;
  uint32_t targetGeneration = 0;
  // Receives the eased progress 0..1 (which may overshoot for some eases) mapped onto
  // applyFrom..applyTo: a float tween keeps its ends here rather than in a wrapping function.
  std::function<void(float)> apply;
  float applyFrom = 0.0f, applyTo = 1.0f;
  // Or a transform's vector eased from `from` to `to`, which needs no function object (and so
  // no allocation) when set.
  Transform* transform = nullptr;
  void (Transform::*setVector)(const Vec3&) = nullptr;
  Vec3 from{0.0f}, to{0.0f};
  float duration = 0.0f;
  double elapsed = 0.0;
  int loops = 1;  // -1: forever
  LoopType loopType = LoopType::Restart;
  Ease ease = Ease::OutQuad;
  uint64_t createdOnFrame = 0;
  bool finished = false;
  struct Waiter {
    std::coroutine_handle<> handle;
    PromiseBase* promise;
  };
  std::vector<Waiter> waiters;

  void Await(std::coroutine_handle<> handle, PromiseBase& promise) {
    promise.waitList = this;
    waiters.push_back({handle, &promise});
  }
  void Forget(PromiseBase& promise) noexcept override {
    for (Waiter& w : waiters) {
      if (w.promise == &promise) w.promise = nullptr;  // dropped from the list by its next pass
    }
  }
  bool TargetAlive() const { return Object::SlotAlive(targetSlot, targetGeneration); }
};

}  // namespace detail

class TweenHandle {
 public:
  TweenHandle() = default;
  explicit TweenHandle(std::shared_ptr<detail::TweenState> state) : state_(std::move(state)) {}

  TweenHandle& SetEase(Ease ease);
  // `loops` full plays (-1 forever); Yoyo plays every second one backwards.
  TweenHandle& SetLoops(int loops, LoopType type = LoopType::Restart);
  // Stops where it is; awaiters resume.
  void Kill();
  bool isPlaying() const { return state_ && !state_->finished; }

  bool await_ready() const noexcept { return !isPlaying(); }
  template <class P>
  void await_suspend(std::coroutine_handle<P> handle) {
    state_->Await(handle, handle.promise());
  }
  void await_resume() const noexcept {}

 private:
  std::shared_ptr<detail::TweenState> state_;
};

// The scene's tweens, advanced in the frame's tween phase.
class TweenManager : public SceneSystem {
 public:
  // Made with a few spare states (each with room for two awaiters; about 2 KiB in all), so that
  // the first tweens of play allocate nothing.
  explicit TweenManager(Scene& scene);
  ~TweenManager() override;  // cancels whoever still awaits a tween

  // `apply` receives the eased progress mapped from `from` to `to`.
  TweenHandle Add(const Object& target, float duration, std::function<void(float)> apply, float from = 0.0f, float to = 1.0f);
  // Eases `transform`'s vector behind `set` from `from` to `to`.
  TweenHandle Add(Transform& transform, float duration, void (Transform::*set)(const Vec3&), const Vec3& from, const Vec3& to);
  void OnTweens() override;
  // Cancels the awaiters whose owners died, before their memory goes.
  void OnBeforeFree() override;
  size_t activeCount() const { return tweens_.size(); }

 private:
  // A state for a new tween: a finished one nobody holds any more, or a new one.
  const std::shared_ptr<detail::TweenState>& NewState(const Object& target, float duration);

  Scene* scene_;
  std::vector<std::shared_ptr<detail::TweenState>> tweens_;
  std::vector<std::shared_ptr<detail::TweenState>> spare_;  // finished and unheld: reused by NewState
};

// The tweens the game uses. Each returns a handle for ease, loops, kill and awaiting.
struct Tween {
  static TweenHandle Position(Transform& transform, const Vec3& to, float seconds);
  static TweenHandle LocalPosition(Transform& transform, const Vec3& to, float seconds);
  static TweenHandle LocalScale(Transform& transform, const Vec3& to, float seconds);
  // onUpdate receives the value on every frame of the tween, the last included.
  static TweenHandle Float(Object& target, float from, float to, float seconds, std::function<void(float)> onUpdate);
  // Tweens a value behind a getter and a setter (a camera's orthographic size).
  static TweenHandle Value(Object& target, const std::function<float()>& get, std::function<void(float)> set, float to, float seconds);
};

}  // namespace engine
