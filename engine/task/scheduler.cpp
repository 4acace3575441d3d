#include "engine/task/scheduler.h"

#include <stdexcept>

namespace engine {
namespace {

// Scaled times are sums of float frame deltas; allow for their rounding.
constexpr double kTimeEpsilon = 1e-6;

}  // namespace

TaskScheduler::~TaskScheduler() {
  for (auto* list : {&nextFrame_, &delays_, &conditions_}) {
    std::vector<Waiter> waiters;
    waiters.swap(*list);
    for (Waiter& w : waiters) detail::Cancel(*w.promise);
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

void TaskScheduler::WaitNextFrame(std::coroutine_handle<> handle, detail::PromiseBase& promise) {
  nextFrame_.push_back({handle, &promise, scene_->time().frameCount, 0.0, {}});
}

void TaskScheduler::WaitSeconds(std::coroutine_handle<> handle, detail::PromiseBase& promise, double seconds) {
  delays_.push_back({handle, &promise, scene_->time().frameCount, scene_->time().time + seconds, {}});
}

void TaskScheduler::WaitUntil(std::coroutine_handle<> handle, detail::PromiseBase& promise, std::function<bool()> condition) {
  conditions_.push_back({handle, &promise, scene_->time().frameCount, 0.0, std::move(condition)});
}

void TaskScheduler::OnTasks() {
  const uint64_t frame = scene_->time().frameCount;

  // Next-frame waiters that began waiting on an earlier frame.
  serving_.clear();
  serving_.swap(nextFrame_);
  for (Waiter& w : serving_) {
    if (w.frame < frame) {
      detail::ResumeOrCancel(w.handle, *w.promise);
    } else {
      nextFrame_.push_back(w);
    }
  }

  // Elapsed delays, in the order they were started; the rest wait on.
  const double now = scene_->time().time;
  serving_.clear();
  serving_.swap(delays_);
  for (size_t i = 0; i < serving_.size(); ++i) {
    Waiter& w = serving_[i];
    if (w.frame < frame && now + kTimeEpsilon >= w.due) {
      detail::ResumeOrCancel(w.handle, *w.promise);
    } else if (w.promise->OwnerAlive()) {
      delays_.push_back(w);
    } else {
      detail::Cancel(*w.promise);
    }
  }

  // Conditions, tested once per frame.
  serving_.clear();
  serving_.swap(conditions_);
  for (size_t i = 0; i < serving_.size(); ++i) {
    Waiter& w = serving_[i];
    if (!w.promise->OwnerAlive()) {
      detail::Cancel(*w.promise);
    } else if (w.frame < frame && w.condition()) {
      detail::ResumeOrCancel(w.handle, *w.promise);
    } else {
      conditions_.push_back(std::move(w));
    }
  }
  serving_.clear();
}

}  // namespace engine
