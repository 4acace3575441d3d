#pragma once
// Task<T>: an eagerly started coroutine on the scene's frame loop.
//
// Its body runs inside the call up to the first real wait. A coroutine whose first parameter is
// a Component (every member coroutine of a component, through its implicit object parameter) is
// owned by that component: once the owner's object is destroyed the coroutine is cancelled —
// its frame is destroyed, and so are the frames of the coroutines awaiting it. No resumption
// ever touches a destroyed component.
//
// Rules the code relies on:
// - A frame is destroyed when it finishes and nobody holds it (a Task, a TaskHolder), when its
//   holder lets go of a finished one, or when it is cancelled while suspended (Task::Cancel, a
//   dead owner, the scene going away). A cancelled frame is destroyed at once, whoever holds
//   it; its Task then reads as cancelled. Cancelling a coroutine that is running (it cancels
//   itself) marks it: it runs on to its next wait and ends there.
// - Owned coroutines whose owner was destroyed are cancelled before the owner's memory is freed
//   (Scene's OnBeforeFree), so the destructors of their locals may still use the owner.
// - A wait list (the scheduler's, a tween's) holds only suspended, live frames: cancelling a
//   frame takes it off the list it waits in (PromiseBase::waitList).
// - Coroutines await only the engine's awaitables (tasks, NextFrame, Delay, WaitUntil, tweens):
//   they record where a frame is suspended, which cancellation needs.
// - A task is awaited from one place at a time; awaiting it from a second place, reading
//   Result() before it finished, or taking a result twice is a std::logic_error.
// - A lambda coroutine's captures live in the lambda object, not in the frame: start lambdas
//   through LambdaTask(owner, lambda), which keeps the lambda in a frame and ties it to owner.
// - TaskHolder is the member to keep a component's routine in: reassigning it or destroying it
//   cancels the routine it held.

#include <concepts>
#include <cstddef>
#include <exception>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "engine/task/coroutine.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {

template <class T = void>
class Task;

// Thrown by awaiting (or reading) a task that was cancelled.
struct TaskCanceled : std::exception {
  const char* what() const noexcept override { return "the task was cancelled"; }
};

namespace detail {

struct PromiseBase;

// Somewhere frames wait (the scheduler's lists, a tween's awaiters).
class WaitList {
 public:
  // Drops the frame's entry: it was cancelled.
  virtual void Forget(PromiseBase& promise) noexcept = 0;

 protected:
  ~WaitList() = default;
};

// The Task end of the link between a Task and its frame; the frame clears it when it goes.
struct TaskLink {
  PromiseBase* promise = nullptr;
  bool canceled = false;  // the frame was cancelled and is gone
  bool forgotten = false;  // a TaskHolder's: the frame frees itself when it ends, like a Forget
};

// The awaiting end of a co_await on a task; the awaited task clears it when the awaiting frame
// is cancelled.
struct AwaiterLink {
  PromiseBase* awaited = nullptr;
  bool waiting = false;
};

struct PromiseBase {
  Ref<Component> owner;
  bool hasOwner = false;
  bool done = false;  // finished, failed or cancelled
  bool canceled = false;
  bool finished = false;  // at its final suspension point
  bool errorObserved = false;
  bool resultTaken = false;
  std::exception_ptr error;
  std::coroutine_handle<> self;
  // The coroutine awaiting this one, and its awaiter.
  std::coroutine_handle<> continuation;
  PromiseBase* continuationPromise = nullptr;
  AwaiterLink* continuationAwaiter = nullptr;
  // Where this frame is suspended: a wait list, or another task it awaits.
  WaitList* waitList = nullptr;
  PromiseBase* awaiting = nullptr;
  // The Task holding this frame; null once detached (the frame then frees itself).
  TaskLink* link = nullptr;

  PromiseBase() = default;
  PromiseBase(const PromiseBase&) = delete;
  PromiseBase& operator=(const PromiseBase&) = delete;
  ~PromiseBase() {
    if (link != nullptr) {
      link->promise = nullptr;
      link->canceled = canceled;
    }
  }

  bool OwnerAlive() const { return !hasOwner || owner != nullptr; }
  // Nobody will read its result: it frees itself when it ends and logs an error it ends with.
  bool Detached() const { return link == nullptr || link->forgotten; }
  bool Suspended() const { return finished || waitList != nullptr || awaiting != nullptr; }

  // Coroutine frames come from per-size free lists: a routine started every frame (a piece's
  // multiplication) reuses the frame of one that ended instead of allocating.
  static void* operator new(std::size_t size);
  static void operator delete(void* frame, std::size_t size) noexcept;
};

// Resumes `handle`, which a wait list has just let go of, if its owner lives and it was not
// cancelled; otherwise cancels it (and its awaiters).
void ResumeOrCancel(std::coroutine_handle<> handle, PromiseBase& promise);
// Cancels the task and the chain of coroutines awaiting it, destroying every suspended frame.
void Cancel(PromiseBase& promise);
// The sweep of a wait list before destroyed objects are freed, for the entry of `handle` whose
// frame is `entry`: cancels the first coroutine of the frame's chain (the frame, or one awaiting
// it, directly or not) whose owner is dead, with everything awaiting that one; frames below the
// cut run on without their awaiter. When the frame itself goes, `entry` is set to null, which
// takes it off the list without a search.
void EndDeadOwners(std::coroutine_handle<> handle, PromiseBase*& entry);
void LogUnobservedError(PromiseBase& promise);

struct FinalAwaiter {
  bool await_ready() const noexcept { return false; }
  template <class P>
  std::coroutine_handle<> await_suspend(std::coroutine_handle<P> handle) noexcept {
    return Finish(handle.promise());
  }
  void await_resume() const noexcept {}
  static std::coroutine_handle<> Finish(PromiseBase& promise) noexcept;
};

template <class T>
struct PromiseStorage : PromiseBase {
  std::optional<T> value;
  template <class U>
  void return_value(U&& v) {
    value.emplace(std::forward<U>(v));
  }
};

template <>
struct PromiseStorage<void> : PromiseBase {
  void return_void() {}
};

template <class T>
struct Promise : PromiseStorage<T> {
  Promise() = default;
  template <class Self, class... Args>
    requires std::is_convertible_v<std::remove_cvref_t<Self>*, Component*>
  explicit Promise(Self& self, Args&&...) {
    this->owner = Ref<Component>(static_cast<Component*>(&self));
    this->hasOwner = true;
  }

  Task<T> get_return_object() noexcept;
  std::suspend_never initial_suspend() const noexcept { return {}; }
  FinalAwaiter final_suspend() const noexcept { return {}; }
  void unhandled_exception() noexcept { this->error = std::current_exception(); }
};

// The outcome of a finished task: its value, its error, or TaskCanceled.
template <class T>
T TakeResult(Promise<T>* promise, bool canceled) {
  if (promise == nullptr) {
    if (canceled) throw TaskCanceled();
    throw std::logic_error("an empty task was awaited or read");
  }
  if (!promise->done) throw std::logic_error("the result of a task that has not finished was read");
  if (promise->canceled) throw TaskCanceled();
  if (promise->error) {
    promise->errorObserved = true;
    std::rethrow_exception(promise->error);
  }
  if constexpr (!std::is_void_v<T>) {
    if (promise->resultTaken) throw std::logic_error("the result of a task was taken twice");
    promise->resultTaken = true;
    return std::move(*promise->value);
  }
}

template <class T>
struct TaskAwaiter {
  TaskAwaiter(Promise<T>* awaited, bool canceledAndGone) : promise(awaited), canceled(canceledAndGone) {
    link.awaited = awaited;
  }
  TaskAwaiter(const TaskAwaiter&) = delete;
  TaskAwaiter& operator=(const TaskAwaiter&) = delete;

  bool await_ready() const noexcept { return promise == nullptr || promise->done; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> awaiting) {
    if (promise->continuationPromise != nullptr) {
      throw std::logic_error("a task was awaited from two places at once");
    }
    promise->continuation = awaiting;
    promise->continuationPromise = &awaiting.promise();
    promise->continuationAwaiter = &link;
    awaiting.promise().awaiting = promise;
    link.waiting = true;
  }
  T await_resume() {
    link.waiting = false;
    return TakeResult(promise, canceled);
  }
  ~TaskAwaiter() {
    PromiseBase* awaited = link.awaited;
    if (awaited == nullptr) return;
    if (link.waiting) {
      // The awaiting frame is destroyed while it waits: the awaited task forgets it.
      awaited->continuation = nullptr;
      awaited->continuationPromise = nullptr;
      awaited->continuationAwaiter = nullptr;
    } else if (awaited->finished && awaited->Detached()) {
      awaited->self.destroy();  // its Task let go while this awaited it: the frame is ours to free
    }
  }

  Promise<T>* promise;
  bool canceled;  // awaiting a task whose cancelled frame is gone
  AwaiterLink link;
};

}  // namespace detail

template <class T>
class [[nodiscard]] Task {
 public:
  using promise_type = detail::Promise<T>;

  Task() = default;
  explicit Task(promise_type& promise) { Link(&promise); }
  Task(Task&& other) noexcept { Take(other); }
  Task& operator=(Task&& other) noexcept {
    if (this != &other) {
      Detach();
      Take(other);
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() { Detach(); }

  bool valid() const { return link_.promise != nullptr || link_.canceled; }
  bool IsDone() const { return link_.promise == nullptr || link_.promise->done; }
  bool IsCanceled() const { return link_.canceled || (link_.promise != nullptr && link_.promise->canceled); }
  bool IsFaulted() const { return link_.promise != nullptr && link_.promise->error != nullptr; }

  // The result of a finished task; rethrows its error, throws TaskCanceled for a cancelled one.
  // A std::logic_error when it has not finished (or its value was already taken).
  decltype(auto) Result() { return detail::TakeResult(promise(), link_.canceled); }

  // Ends the routine now: its frame (and those awaiting it) are destroyed, locals and all, and
  // it is never resumed. Nothing happens to a finished task.
  void Cancel() {
    if (link_.promise != nullptr && !link_.promise->done) detail::Cancel(*link_.promise);
  }

  // Ties a task that has no owner (a lambda's, say) to `owner`'s lifetime.
  void AdoptOwner(Component& owner) {
    if (link_.promise != nullptr && !link_.promise->hasOwner) {
      link_.promise->owner = Ref<Component>(&owner);
      link_.promise->hasOwner = true;
    }
  }

  detail::TaskAwaiter<T> operator co_await() const noexcept { return {promise(), link_.canceled}; }

  // Gives up the frame: the coroutine runs on and frees itself; an error it ends with is logged.
  void Detach() {
    detail::PromiseBase* p = std::exchange(link_.promise, nullptr);
    link_.canceled = false;
    if (p == nullptr) return;
    p->link = nullptr;
    if (p->finished) {
      if (p->error && !p->errorObserved) detail::LogUnobservedError(*p);
      p->self.destroy();
    }
  }

 private:
  friend class TaskHolder;
  promise_type* promise() const { return static_cast<promise_type*>(link_.promise); }
  void Link(detail::PromiseBase* promise) {
    link_.promise = promise;
    if (promise != nullptr) promise->link = &link_;
  }
  void Take(Task& other) {
    link_.canceled = std::exchange(other.link_.canceled, false);
    Link(std::exchange(other.link_.promise, nullptr));
  }

  detail::TaskLink link_;
};

template <class T>
Task<T> detail::Promise<T>::get_return_object() noexcept {
  this->self = std::coroutine_handle<Promise<T>>::from_promise(*this);
  return Task<T>(*this);
}

// A component's routine slot, for a routine nobody awaits: like Forget, it runs on by itself
// (an error it ends with is logged), but the slot can cancel it. Assigning a new routine
// cancels the one it held, and so does destroying the slot. Keep it as the component's last
// member, so that the members its routine uses outlive it. Routines started by the owner (member
// coroutines, LambdaTask) are in any case cancelled when the owner is destroyed, before its
// memory is freed.
class TaskHolder {
 public:
  TaskHolder() = default;
  TaskHolder(const TaskHolder&) = delete;
  TaskHolder& operator=(const TaskHolder&) = delete;
  ~TaskHolder() { Cancel(); }

  template <class T>
  TaskHolder& operator=(Task<T>&& task) {
    Cancel();
    detail::PromiseBase* promise = std::exchange(task.link_.promise, nullptr);
    task.link_.canceled = false;
    if (promise == nullptr) return *this;
    if (promise->finished) {  // ended within the call: nothing to hold
      promise->link = nullptr;
      if (promise->error && !promise->errorObserved) detail::LogUnobservedError(*promise);
      promise->self.destroy();
      return *this;
    }
    link_.promise = promise;
    link_.forgotten = true;
    promise->link = &link_;
    return *this;
  }
  // Ends the routine it holds, if any, at once (see Task::Cancel).
  void Cancel() {
    if (link_.promise != nullptr && !link_.promise->done) detail::Cancel(*link_.promise);
    if (link_.promise != nullptr) link_.promise->link = nullptr;  // a running one ends at its next wait
    link_ = {};
  }
  // Holds a routine that has neither finished nor been cancelled.
  bool IsRunning() const { return link_.promise != nullptr && !link_.promise->done; }

 private:
  detail::TaskLink link_;
};

// Starts a routine nobody waits for. An exception escaping it is logged as an unobserved error
// and ends only that routine.
template <class T>
void Forget(Task<T>&& task) {
  task.Detach();
}

// Runs a lambda coroutine with the lambda (and so its captures) kept in this frame, owned by
// `owner`: when the owner is destroyed the routine is cancelled like a member coroutine.
//   Forget(LambdaTask(*this, [name = std::string("x")]() -> Task<void> { ... }));
template <class F>
auto LambdaTask(Component& owner, F lambda) -> std::invoke_result_t<F&> {
  auto inner = lambda();
  inner.AdoptOwner(owner);
  co_return co_await inner;
}

// A task that has already finished.
inline Task<void> CompletedTask() { co_return; }

// Completes when every task has completed (they all run already, so awaiting them in turn is the
// same as awaiting them together). The first error, in argument order, is rethrown.
template <class... T>
Task<void> WhenAll(Task<T>... tasks) {
  (co_await tasks, ...);
}

}  // namespace engine

// The waits (NextFrame, Delay, WaitUntil) come with Task.
#include "engine/task/scheduler.h"  // IWYU pragma: export
