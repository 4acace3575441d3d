#pragma once
// The scene's task scheduler: coroutines waiting for the next frame, for a delay of scaled game
// time, or for a condition. Driven in the frame's task phase (after Update, before tweens).
// A wait begun during a frame (in Start, Update, a trigger or this very phase) is served on a
// later frame, never on the one it began in.
//
// The lists hold suspended frames only: a frame leaves its list when it is resumed or cancelled
// (Forget, called by cancellation). Before destroyed objects are freed (OnBeforeFree) every
// waiter whose owner is dead is cancelled, whenever the owner died and whenever its wait began.

#include "engine/task/coroutine.h"
#include <functional>
#include <vector>

#include "engine/core/scene.h"
#include "engine/task/task.h"

namespace engine {

class TaskScheduler : public SceneSystem, public detail::WaitList {
 public:
  // Takes room for a few waiters of each kind ahead (about 6 KiB), so that the first routines
  // to wait in play grow no list.
  explicit TaskScheduler(Scene& scene);
  ~TaskScheduler() override;  // cancels every waiting coroutine

  // The scheduler a coroutine waits on: its owner's scene's, else the current scene's.
  static TaskScheduler& For(const detail::PromiseBase& promise);

  void WaitNextFrame(std::coroutine_handle<> handle, detail::PromiseBase& promise);
  void WaitSeconds(std::coroutine_handle<> handle, detail::PromiseBase& promise, double seconds);
  void WaitUntil(std::coroutine_handle<> handle, detail::PromiseBase& promise, std::function<bool()> condition);

  void OnTasks() override;
  void OnBeforeFree() override;
  void Forget(detail::PromiseBase& promise) noexcept override;
  size_t waitingCount() const { return nextFrame_.waiting.size() + delays_.waiting.size() + conditions_.waiting.size(); }
  // Room for `waiters` coroutines waiting for the next frame at once, taken ahead.
  void ReserveNextFrame(size_t waiters);

 private:
  // Each kind of wait keeps only what it needs: a pool's pieces may keep thousands waiting for
  // the next frame at once, and the room for them is taken ahead.
  struct Waiter {
    std::coroutine_handle<> handle;
    detail::PromiseBase* promise;  // null once forgotten
    uint64_t frame = 0;  // the frame it began waiting on: it is served on a later one
  };
  struct DelayWaiter : Waiter {
    double due = 0.0;
  };
  struct ConditionWaiter : Waiter {
    std::function<bool()> condition;
  };
  // The waiters of one kind and the list's second buffer (`spare`), which takes them while they
  // are served: the two take turns, so each keeps its room.
  template <class W>
  struct Queue {
    std::vector<W> waiting, spare;
    bool serving = false;  // spare holds the waiters being served
    void Reserve(size_t waiters) {
      waiting.reserve(waiters);
      spare.reserve(waiters);
    }
  };

  template <class W>
  void Add(Queue<W>& queue, W waiter);
  // Serves the queue: `ready` picks the waiters to resume, the rest (with live owners) wait on.
  template <class W, class Ready>
  void Serve(Queue<W>& queue, Ready ready);
  template <class W>
  static bool Forget(Queue<W>& queue, detail::PromiseBase& promise) noexcept;
  template <class W>
  static void EndDeadOwners(Queue<W>& queue);
  template <class W>
  static void Cancel(Queue<W>& queue);

  Scene* scene_;
  Queue<Waiter> nextFrame_;
  Queue<DelayWaiter> delays_;
  Queue<ConditionWaiter> conditions_;
};

struct NextFrameAwaiter {
  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> handle) {
    TaskScheduler::For(handle.promise()).WaitNextFrame(handle, handle.promise());
  }
  void await_resume() const noexcept {}
};

struct DelayAwaiter {
  double seconds;
  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> handle) {
    TaskScheduler::For(handle.promise()).WaitSeconds(handle, handle.promise(), seconds);
  }
  void await_resume() const noexcept {}
};

struct WaitUntilAwaiter {
  std::function<bool()> condition;
  bool await_ready() const { return condition(); }
  template <class P>
  void await_suspend(std::coroutine_handle<P> handle) {
    TaskScheduler::For(handle.promise()).WaitUntil(handle, handle.promise(), std::move(condition));
  }
  void await_resume() const noexcept {}
};

// Resumes on the next frame's task phase.
inline NextFrameAwaiter NextFrame() { return {}; }
// Resumes once `milliseconds` of scaled game time have passed (at the earliest next frame).
inline DelayAwaiter Delay(int milliseconds) { return {milliseconds / 1000.0}; }
inline DelayAwaiter DelaySeconds(double seconds) { return {seconds}; }
// Resumes when `condition` holds: tested now, then once per frame.
inline WaitUntilAwaiter WaitUntil(std::function<bool()> condition) { return {std::move(condition)}; }

}  // namespace engine
