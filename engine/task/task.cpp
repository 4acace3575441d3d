#include "engine/task/task.h"

#include "engine/core/log.h"

namespace engine::detail {

void ResumeOrCancel(std::coroutine_handle<> handle, PromiseBase& promise) {
  if (promise.OwnerAlive() && !promise.canceled) {
    handle.resume();
  } else {
    Cancel(promise);
  }
}

void Cancel(PromiseBase& promise) {
  // Iterative along the chain of awaiters; each link is cancelled the same way.
  PromiseBase* link = &promise;
  while (link != nullptr) {
    PromiseBase* next = link->continuationPromise;
    link->continuation = nullptr;
    link->continuationPromise = nullptr;
    link->canceled = true;
    link->done = true;
    if (link->detached) {
      link->self.destroy();  // runs the destructors of its locals; nobody holds it
    }
    link = next;
  }
}

void LogUnobservedError(PromiseBase& promise) {
  promise.errorObserved = true;
  try {
    std::rethrow_exception(promise.error);
  } catch (const std::exception& e) {
    log::Error("Unobserved task error: {}", e.what());
  } catch (...) {
    log::Error("Unobserved task error: unknown exception");
  }
}

std::coroutine_handle<> FinalAwaiter::Finish(PromiseBase& promise) noexcept {
  promise.done = true;
  std::coroutine_handle<> next = promise.continuation;
  PromiseBase* nextPromise = promise.continuationPromise;
  promise.continuation = nullptr;
  promise.continuationPromise = nullptr;
  if (promise.detached) {
    if (promise.error && next == nullptr) LogUnobservedError(promise);
    promise.self.destroy();
  }
  if (next != nullptr) {
    if (nextPromise->OwnerAlive() && !nextPromise->canceled) return next;
    Cancel(*nextPromise);
  }
  return std::noop_coroutine();
}

}  // namespace engine::detail
