#include "engine/task/scheduler.h"

#include <algorithm>
#include <stdexcept>

namespace engine {
namespace {

// Scaled times are sums of float frame deltas; allow for their rounding.
constexpr double kTimeEpsilon = 1e-6;

// Waiters of each kind a scene has room for from the start: a stage's few routines at once.
constexpr size_t kWaitersAhead = 16;

}  // namespace

TaskScheduler::TaskScheduler(Scene& scene) : scene_(&scene) {
  for (auto* list : {&nextFrame_, &nextFrameSpare_, &delays_, &delaysSpare_, &conditions_, &conditionsSpare_}) list->reserve(kWaitersAhead);
}

TaskScheduler::~TaskScheduler() {
  for (auto* list : {&nextFrame_, &delays_, &conditions_}) {
    std::vector<Waiter> waiters;
    waiters.swap(*list);
    for (Waiter& w : waiters) {
      if (w.promise != nullptr) detail::Cancel(*w.promise);  // Forget finds nothing left to drop
    }
  }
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

void TaskScheduler::Add(std::vector<Waiter>& list, Waiter waiter) {
  waiter.promise->waitList = this;
  list.push_back(std::move(waiter));
}

void TaskScheduler::WaitNextFrame(std::coroutine_handle<> handle, detail::PromiseBase& promise) {
  Add(nextFrame_, {handle, &promise, scene_->time().frameCount, 0.0, {}});
}

void TaskScheduler::WaitSeconds(std::coroutine_handle<> handle, detail::PromiseBase& promise, double seconds) {
  Add(delays_, {handle, &promise, scene_->time().frameCount, scene_->time().time + seconds, {}});
}

void TaskScheduler::WaitUntil(std::coroutine_handle<> handle, detail::PromiseBase& promise, std::function<bool()> condition) {
  Add(conditions_, {handle, &promise, scene_->time().frameCount, 0.0, std::move(condition)});
}

void TaskScheduler::ReserveNextFrame(size_t waiters) {
  nextFrame_.reserve(waiters);
  nextFrameSpare_.reserve(waiters);
}

void TaskScheduler::Forget(detail::PromiseBase& promise) noexcept {
  for (auto* list : {&nextFrame_, &delays_, &conditions_, serving_}) {
    if (list == nullptr) continue;
    for (Waiter& w : *list) {
      if (w.promise == &promise) {
        w.promise = nullptr;
        w.condition = nullptr;
        return;
      }
    }
  }
}

template <class Ready>
void TaskScheduler::Serve(std::vector<Waiter>& list, std::vector<Waiter>& serving, Ready ready) {
  const uint64_t frame = scene_->time().frameCount;
  serving.clear();
  serving.swap(list);
  serving_ = &serving;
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
  serving_ = nullptr;
}

void TaskScheduler::OnTasks() {
  // Next-frame waiters that began waiting on an earlier frame.
  Serve(nextFrame_, nextFrameSpare_, [](const Waiter&) { return true; });
  // Elapsed delays, in the order they were started.
  const double now = scene_->time().time;
  Serve(delays_, delaysSpare_, [now](const Waiter& w) { return now + kTimeEpsilon >= w.due; });
  // Conditions, tested once per frame.
  Serve(conditions_, conditionsSpare_, [](Waiter& w) { return w.condition(); });
}

void TaskScheduler::OnBeforeFree() {
  for (auto* list : {&nextFrame_, &delays_, &conditions_}) {
    for (size_t i = 0; i < list->size(); ++i) detail::EndDeadOwners((*list)[i].handle, (*list)[i].promise);
    list->erase(std::remove_if(list->begin(), list->end(), [](const Waiter& w) { return w.promise == nullptr; }), list->end());
  }
}

}  // namespace engine
