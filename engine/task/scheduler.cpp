#include "engine/task/scheduler.h"

#include <algorithm>
#include <stdexcept>
#include <type_traits>

namespace engine {
namespace {

// Scaled times are sums of float frame deltas; allow for their rounding.
constexpr double kTimeEpsilon = 1e-6;

// Waiters of each kind a scene has room for from the start: a stage's few routines at once.
constexpr size_t kWaitersAhead = 16;

}  // namespace

TaskScheduler::TaskScheduler(Scene& scene) : scene_(&scene) {
  nextFrame_.Reserve(kWaitersAhead);
  delays_.Reserve(kWaitersAhead);
  conditions_.Reserve(kWaitersAhead);
}

template <class W>
void TaskScheduler::Cancel(Queue<W>& queue) {
  std::vector<W> waiters;
  waiters.swap(queue.waiting);
  for (W& w : waiters) {
    if (w.promise != nullptr) detail::Cancel(*w.promise);  // Forget finds nothing left to drop
  }
}

TaskScheduler::~TaskScheduler() {
  Cancel(nextFrame_);
  Cancel(delays_);
  Cancel(conditions_);
}

TaskScheduler& TaskScheduler::For(const detail::PromiseBase& promise) {
  Scene* scene = nullptr;
  if (promise.hasOwner && promise.owner != nullptr) {
    scene = &promise.owner->scene();
  } else {
    scene = Scene::Current();
  }
  if (scene == nullptr) throw std::logic_error("a task waited for the frame loop, but no scene exists");
  return scene->System<TaskScheduler>();
}

template <class W>
void TaskScheduler::Add(Queue<W>& queue, W waiter) {
  waiter.promise->waitList = this;
  queue.waiting.push_back(std::move(waiter));
}

void TaskScheduler::WaitNextFrame(std::coroutine_handle<> handle, detail::PromiseBase& promise) {
  Add(nextFrame_, Waiter{handle, &promise, scene_->time().frameCount});
}

void TaskScheduler::WaitSeconds(std::coroutine_handle<> handle, detail::PromiseBase& promise, double seconds) {
  Add(delays_, DelayWaiter{{handle, &promise, scene_->time().frameCount}, scene_->time().time + seconds});
}

void TaskScheduler::WaitUntil(std::coroutine_handle<> handle, detail::PromiseBase& promise, std::function<bool()> condition) {
  Add(conditions_, ConditionWaiter{{handle, &promise, scene_->time().frameCount}, std::move(condition)});
}

void TaskScheduler::ReserveNextFrame(size_t waiters) { nextFrame_.Reserve(waiters); }

template <class W>
bool TaskScheduler::Forget(Queue<W>& queue, detail::PromiseBase& promise) noexcept {
  for (std::vector<W>* list : {&queue.waiting, queue.serving ? &queue.spare : nullptr}) {
    if (list == nullptr) continue;
    for (W& w : *list) {
      if (w.promise != &promise) continue;
      w.promise = nullptr;
      if constexpr (std::is_same_v<W, ConditionWaiter>) w.condition = nullptr;
      return true;
    }
  }
  return false;
}

void TaskScheduler::Forget(detail::PromiseBase& promise) noexcept {
  if (!Forget(nextFrame_, promise) && !Forget(delays_, promise)) Forget(conditions_, promise);
}

template <class W, class Ready>
void TaskScheduler::Serve(Queue<W>& queue, Ready ready) {
  const uint64_t frame = scene_->time().frameCount;
  std::vector<W>& list = queue.waiting;
  std::vector<W>& serving = queue.spare;
  serving.clear();
  serving.swap(list);
  queue.serving = true;
  // By index, re-reading each entry: a resumed coroutine may cancel others still in serving.
  for (size_t i = 0; i < serving.size(); ++i) {
    if (serving[i].promise == nullptr) continue;
    detail::PromiseBase& promise = *serving[i].promise;
    if (!promise.OwnerAlive() || promise.canceled) {
      serving[i].promise = nullptr;
      detail::ResumeOrCancel(serving[i].handle, promise);  // cancels it
    } else if (serving[i].frame < frame && ready(serving[i])) {
      if (serving[i].promise == nullptr) continue;  // the condition cancelled its own routine
      serving[i].promise = nullptr;
      promise.waitList = nullptr;
      serving[i].handle.resume();
    } else {
      list.push_back(std::move(serving[i]));  // resumed coroutines push only to other vectors
      serving[i].promise = nullptr;
    }
  }
  serving.clear();
  queue.serving = false;
}

void TaskScheduler::OnTasks() {
  // Next-frame waiters that began waiting on an earlier frame.
  Serve(nextFrame_, [](const Waiter&) { return true; });
  // Elapsed delays, in the order they were started.
  const double now = scene_->time().time;
  Serve(delays_, [now](const DelayWaiter& w) { return now + kTimeEpsilon >= w.due; });
  // Conditions, tested once per frame.
  Serve(conditions_, [](ConditionWaiter& w) { return w.condition(); });
}

template <class W>
void TaskScheduler::EndDeadOwners(Queue<W>& queue) {
  std::vector<W>& list = queue.waiting;
  for (size_t i = 0; i < list.size(); ++i) detail::EndDeadOwners(list[i].handle, list[i].promise);
  list.erase(std::remove_if(list.begin(), list.end(), [](const W& w) { return w.promise == nullptr; }), list.end());
}

void TaskScheduler::OnBeforeFree() {
  EndDeadOwners(nextFrame_);
  EndDeadOwners(delays_);
  EndDeadOwners(conditions_);
}

}  // namespace engine
