/*
 * Plays a timetable of pointer steps into Input as if a device had sent them. Press, Tap, Drag and
 * the like go through Add, which keeps steps_ sorted by frame and, within a frame, by order of
 * adding. Input calls Feed at each poll, which plays the due steps from the front and then removes
 * them. Mouse or touch is chosen at that poll, not when a step is added.
 */
#include "engine/input/scripted_input.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/input/input.h"

namespace engine {

ScriptedInput::ScriptedInput(Scene& scene) : scene_(&scene), input_(&scene.System<Input>()) { input_->AddSource(*this); }

// Input is created first (above), so the scene destroys it after this system.
ScriptedInput::~ScriptedInput() { input_->RemoveSource(*this); }

uint64_t ScriptedInput::nextFrame() const { return scene_->time().frameCount + 1; }

// Played steps are erased, so this falls back to 0 once the script has run out.
uint64_t ScriptedInput::lastFrame() const { return steps_.empty() ? 0 : steps_.back().frame; }

ScriptedInput& ScriptedInput::Press(uint64_t frame, Vec2 point, int pointer) { return Add(frame, Action::Press, point, pointer); }
ScriptedInput& ScriptedInput::MoveTo(uint64_t frame, Vec2 point, int pointer) { return Add(frame, Action::Move, point, pointer); }
ScriptedInput& ScriptedInput::Release(uint64_t frame, Vec2 point, int pointer) { return Add(frame, Action::Release, point, pointer); }
ScriptedInput& ScriptedInput::Cancel(uint64_t frame, int pointer) { return Add(frame, Action::Cancel, Vec2(0.0f), pointer); }

ScriptedInput& ScriptedInput::Tap(uint64_t frame, Vec2 point, int pointer) {
  Press(frame, point, pointer);
  return Release(frame + 1, point, pointer);
}

// With frame 10, x from 0 to 100 and moveFrames 4: press on 10, moves on 11 to 14 at 25, 50, 75
// and 100, release on 15. With moveFrames 0 the loop, and its division, is skipped and the release
// comes on 11.
ScriptedInput& ScriptedInput::Drag(uint64_t frame, Vec2 from, Vec2 to, int moveFrames, int pointer) {
  moveFrames = std::max(moveFrames, 0);
  Press(frame, from, pointer);
  for (int i = 1; i <= moveFrames; ++i) {
    MoveTo(frame + static_cast<uint64_t>(i), from + (to - from) * (static_cast<float>(i) / static_cast<float>(moveFrames)), pointer);
  }
  return Release(frame + static_cast<uint64_t>(moveFrames) + 1, to, pointer);
}

ScriptedInput& ScriptedInput::Add(uint64_t frame, Action action, Vec2 point, int pointer) {
  if (frame < nextFrame()) {
    log::Warning("ScriptedInput: frame {} has already run (next is {}); the step plays on the next frame", frame, nextFrame());
  }
  Step step{frame, nextOrder_++, action, point, pointer};
  // nextOrder_ gives each step a higher number than the last, so a new step lands behind those
  // already set for its frame.
  auto at = std::upper_bound(steps_.begin(), steps_.end(), step, [](const Step& a, const Step& b) {
    return a.frame != b.frame ? a.frame < b.frame : a.order < b.order;
  });
  steps_.insert(at, step);
  return *this;
}

void ScriptedInput::Feed(Input& input, uint64_t frame) {
  const bool mouse = device_ == Device::Mouse || (device_ == Device::Auto && input.isDevelopmentBuild());
  size_t played = 0;
  // Less-or-equal lets a step added too late still play, rather than sit at the front and block
  // the rest.
  while (played < steps_.size() && steps_[played].frame <= frame) {
    Play(input, steps_[played], mouse);
    ++played;
  }
  steps_.erase(steps_.begin(), steps_.begin() + static_cast<std::ptrdiff_t>(played));
}

// For the mouse, pointer is the button number and moves ignore it; for touch it is the finger id.
void ScriptedInput::Play(Input& input, const Step& step, bool mouse) {
  if (mouse) {
    switch (step.action) {
      case Action::Press:
        input.PushMouseButton(step.pointer, true, step.point);
        break;
      case Action::Move:
        input.PushMouseMove(step.point);
        break;
      case Action::Release:
        input.PushMouseButton(step.pointer, false, step.point);
        break;
      case Action::Cancel:
        // A mouse has no cancel, so the button is released at the last point played. The return
        // keeps the step's placeholder (0, 0) out of lastMousePoint_.
        input.PushMouseButton(step.pointer, false, lastMousePoint_);
        return;
    }
    lastMousePoint_ = step.point;
    return;
  }
  switch (step.action) {
    case Action::Press:
      input.PushTouchDown(step.pointer, step.point);
      break;
    case Action::Move:
      input.PushTouchMove(step.pointer, step.point);
      break;
    case Action::Release:
      input.PushTouchUp(step.pointer, step.point);
      break;
    case Action::Cancel:
      input.PushTouchCancel(step.pointer);
      break;
  }
}

}  // namespace engine
