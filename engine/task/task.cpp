#include "engine/task/task.h"

#include <new>
#include <vector>

#include "engine/core/log.h"

namespace engine::detail {

namespace {

// Frames up to kLargest bytes in classes of kGrain; larger ones go straight to the heap. Under
// the address sanitizer every frame does, so that it still sees a freed frame being touched.
constexpr std::size_t kGrain = 64;
constexpr std::size_t kLargest = 2048;
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kRecycle = false;
#else
constexpr bool kRecycle = true;
#endif

// Never destroyed: a frame may be freed during the program's exit, after thread-local objects.
std::vector<void*>& FreeFrames(std::size_t sizeClass) {
  thread_local auto* lists = new std::vector<void*>[kLargest / kGrain];
  return lists[sizeClass];
}

std::size_t SizeClass(std::size_t size) { return (size + kGrain - 1) / kGrain - 1; }

}  // namespace

void* PromiseBase::operator new(std::size_t size) {
  if (!kRecycle || size > kLargest) return ::operator new(size);
  std::vector<void*>& frames = FreeFrames(SizeClass(size));
  if (frames.empty()) return ::operator new((SizeClass(size) + 1) * kGrain);
  void* frame = frames.back();
  frames.pop_back();
  return frame;
}

void PromiseBase::operator delete(void* frame, std::size_t size) noexcept {
  if (!kRecycle || size > kLargest) {
    ::operator delete(frame);
    return;
  }
  std::vector<void*>& frames = FreeFrames(SizeClass(size));
  try {
    frames.push_back(frame);
  } catch (const std::bad_alloc&) {
    ::operator delete(frame);
  }
}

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
