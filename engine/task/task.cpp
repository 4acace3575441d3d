#include "engine/task/task.h"

#include <new>
#include <vector>

#include "engine/core/log.h"

namespace engine::detail {
namespace {

// Parts `awaited` from the coroutine awaiting it: neither will reach the other again.
void CutAwaiter(PromiseBase& awaited) {
  if (AwaiterLink* awaiter = std::exchange(awaited.continuationAwaiter, nullptr)) {
    awaiter->awaited = nullptr;
    awaiter->waiting = false;
  }
  if (PromiseBase* awaiting = std::exchange(awaited.continuationPromise, nullptr)) awaiting->awaiting = nullptr;
  awaited.continuation = nullptr;
}

// Cancels `promise` and the chain of coroutines awaiting it. Every link is marked and taken off
// wherever it waits first; then the suspended frames are destroyed, the awaited before their
// awaiters, so no destructor meets a frame that is already gone. A link that is running (it
// cancelled itself) is only marked: it ends at its next wait.
void CancelChain(PromiseBase& promise, bool firstSuspended) {
  // Chains are short (a routine and one or two awaiters): no allocation for the usual ones.
  constexpr size_t kInline = 8;
  PromiseBase* inlineLinks[kInline];
  size_t inlineCount = 0;
  std::vector<PromiseBase*> moreLinks;
  bool suspended = firstSuspended;
  for (PromiseBase* link = &promise; link != nullptr;) {
    PromiseBase* next = link->continuationPromise;
    if (WaitList* list = std::exchange(link->waitList, nullptr)) list->Forget(*link);
    CutAwaiter(*link);
    link->awaiting = nullptr;
    link->canceled = true;
    link->done = true;
    if (suspended) {
      if (inlineCount < kInline) {
        inlineLinks[inlineCount++] = link;
      } else {
        moreLinks.push_back(link);
      }
    }
    suspended = true;  // every awaiter in the chain is suspended on the link before it
    link = next;
  }
  for (size_t i = 0; i < inlineCount; ++i) inlineLinks[i]->self.destroy();
  for (PromiseBase* link : moreLinks) link->self.destroy();
}

}  // namespace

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
  promise.waitList = nullptr;
  if (promise.OwnerAlive() && !promise.canceled) {
    handle.resume();
  } else {
    CancelChain(promise, true);
  }
}

void Cancel(PromiseBase& promise) {
  if (promise.finished) return;
  CancelChain(promise, promise.Suspended());
}

void EndDeadOwners(std::coroutine_handle<> handle, PromiseBase*& entry) {
  if (entry == nullptr) return;
  PromiseBase& waiting = *entry;
  if (!waiting.OwnerAlive()) {
    entry = nullptr;
    ResumeOrCancel(handle, waiting);  // cancels it: its owner is dead
    return;
  }
  for (PromiseBase* awaited = &waiting; awaited->continuationPromise != nullptr; awaited = awaited->continuationPromise) {
    PromiseBase& link = *awaited->continuationPromise;
    if (link.OwnerAlive()) continue;
    CutAwaiter(*awaited);
    CancelChain(link, true);
    return;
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
  promise.finished = true;
  std::coroutine_handle<> next = std::exchange(promise.continuation, nullptr);
  PromiseBase* nextPromise = std::exchange(promise.continuationPromise, nullptr);
  AwaiterLink* nextAwaiter = std::exchange(promise.continuationAwaiter, nullptr);
  const bool detached = promise.Detached();
  if (nextPromise == nullptr) {
    if (detached) {
      if (promise.error) LogUnobservedError(promise);
      promise.self.destroy();
    }
    return std::noop_coroutine();
  }
  nextPromise->awaiting = nullptr;
  if (nextPromise->OwnerAlive() && !nextPromise->canceled) {
    return next;  // its awaiter reads the result, and frees this frame if nobody holds it
  }
  nextAwaiter->awaited = nullptr;
  nextAwaiter->waiting = false;
  if (detached) {
    // Nobody else frees it; the awaiter's frame, about to go, holds no Task of it.
    if (promise.error && !promise.errorObserved) LogUnobservedError(promise);
    promise.self.destroy();
  }
  CancelChain(*nextPromise, true);
  return std::noop_coroutine();
}

}  // namespace engine::detail
