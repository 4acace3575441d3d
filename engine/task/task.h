#pragma once
// Task<T>: an eagerly started coroutine on the scene's frame loop.
//
// Its body runs inside the call up to the first real wait. A coroutine whose first parameter is
// a Component (every member coroutine of a component, through its implicit object parameter) is
// owned by that component: the scheduler checks the owner before every resumption, and once the
// owner's object is destroyed the coroutine is cancelled instead of resumed — its frame is
// destroyed, and so are the frames of the coroutines awaiting it. No resumption ever touches a
// destroyed component.

#include <concepts>
#include <cstddef>
#include <coroutine>
#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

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

struct PromiseBase {
  Ref<Component> owner;
  bool hasOwner = false;
  bool done = false;      // finished, failed or cancelled
  bool canceled = false;
  bool detached = false;  // no Task object holds it: the frame frees itself when it ends
  bool errorObserved = false;
  std::exception_ptr error;
  std::coroutine_handle<> self;
  std::coroutine_handle<> continuation;  // the coroutine awaiting this one
  PromiseBase* continuationPromise = nullptr;

  bool OwnerAlive() const { return !hasOwner || owner != nullptr; }

  // Coroutine frames come from per-size free lists: a routine started every frame (a piece's
  // multiplication) reuses the frame of one that ended instead of allocating.
  static void* operator new(std::size_t size);
  static void operator delete(void* frame, std::size_t size) noexcept;
};

// Resumes `handle` if its owner lives, otherwise cancels it (and its awaiters).
void ResumeOrCancel(std::coroutine_handle<> handle, PromiseBase& promise);
// Marks the task cancelled, destroys its frame when nobody holds it, and cancels its awaiters.
void Cancel(PromiseBase& promise);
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

template <class T>
struct TaskAwaiter {
  std::coroutine_handle<Promise<T>> handle;
  bool waiting = false;

  bool await_ready() const noexcept { return handle.promise().done; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> awaiting) noexcept {
    Promise<T>& p = handle.promise();
    p.continuation = awaiting;
    p.continuationPromise = &awaiting.promise();
    waiting = true;
  }
  T await_resume() {
    waiting = false;
    Promise<T>& p = handle.promise();
    if (p.canceled) throw TaskCanceled();
    if (p.error) {
      p.errorObserved = true;
      std::rethrow_exception(p.error);
    }
    if constexpr (!std::is_void_v<T>) return std::move(*p.value);
  }
  // The awaiting frame was destroyed while it waited: forget it.
  ~TaskAwaiter() {
    if (waiting && !handle.promise().done) {
      handle.promise().continuation = nullptr;
      handle.promise().continuationPromise = nullptr;
    }
  }
};

}  // namespace detail

template <class T>
class [[nodiscard]] Task {
 public:
  using promise_type = detail::Promise<T>;

  Task() = default;
  explicit Task(std::coroutine_handle<promise_type> handle) : handle_(handle) {}
  Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  Task& operator=(Task&& other) noexcept {
    if (this != &other) {
      Detach();
      handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() { Detach(); }

  bool valid() const { return handle_ != nullptr; }
  bool IsDone() const { return !handle_ || handle_.promise().done; }
  bool IsCanceled() const { return handle_ && handle_.promise().canceled; }
  bool IsFaulted() const { return handle_ && handle_.promise().error != nullptr; }

  // The result of a finished task; rethrows its error. For tests and synchronous callers.
  decltype(auto) Result() {
    detail::TaskAwaiter<T> awaiter{handle_};
    return awaiter.await_resume();
  }

  // Ties a task that has no owner (a lambda's, say) to `owner`'s lifetime.
  void AdoptOwner(Component& owner) {
    if (handle_ && !handle_.promise().hasOwner) {
      handle_.promise().owner = Ref<Component>(&owner);
      handle_.promise().hasOwner = true;
    }
  }

  detail::TaskAwaiter<T> operator co_await() const noexcept { return {handle_}; }

  // Gives up the handle: the coroutine runs on and frees itself; an error it ends with is logged.
  void Detach() {
    if (!handle_) return;
    auto handle = std::exchange(handle_, nullptr);
    promise_type& p = handle.promise();
    if (p.done) {
      if (p.error && !p.errorObserved) detail::LogUnobservedError(p);
      handle.destroy();
    } else {
      p.detached = true;
    }
  }

 private:
  std::coroutine_handle<promise_type> handle_;
};

template <class T>
Task<T> detail::Promise<T>::get_return_object() noexcept {
  auto handle = std::coroutine_handle<Promise<T>>::from_promise(*this);
  this->self = handle;
  return Task<T>(handle);
}

// Starts a routine nobody waits for. An exception escaping it is logged as an unobserved error
// and ends only that routine.
template <class T>
void Forget(Task<T>&& task) {
  task.Detach();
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
