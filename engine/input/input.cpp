/*
 * Turns events pushed at any time into one steady state per frame. The Push methods only queue;
 * OnInput lets the sources feed, resets the per-frame marks in BeginFrame, then runs leftovers and
 * new events through Apply. When Apply returns false, Defer keeps the event for the next poll and
 * marks its pointer as waiting, so later events of that pointer queue up behind it. Touches and
 * the mouse wait separately, except that a waiting cancel-all holds back everything after it.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace engine {
namespace {

// An ended touch stays listed until the next poll but must not take further events.
bool IsActive(const Touch& t) { return t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled; }

}  // namespace

Input::Input(Scene& scene) : scene_(&scene) {}

const Touch& Input::GetTouch(int index) const {
  if (index < 0 || index >= touchCount()) {
    throw std::out_of_range("Input::GetTouch: index " + std::to_string(index) + " with " + std::to_string(touchCount()) +
                            " touches");
  }
  return touches_[static_cast<size_t>(index)];
}

bool Input::GetMouseButtonDown(int button) const { return button >= 0 && button < kMouseButtons && down_[button]; }
bool Input::GetMouseButtonUp(int button) const { return button >= 0 && button < kMouseButtons && up_[button]; }
bool Input::GetMouseButton(int button) const { return button >= 0 && button < kMouseButtons && held_[button]; }

void Input::PushMouseMove(Vec2 position) { pending_.push_back({EventKind::MouseMove, 0, position}); }
void Input::PushMouseButton(int button, bool down, Vec2 position) {
  pending_.push_back({down ? EventKind::MouseDown : EventKind::MouseUp, button, position});
}
void Input::PushTouchDown(int64_t fingerId, Vec2 position) { pending_.push_back({EventKind::TouchDown, fingerId, position}); }
void Input::PushTouchMove(int64_t fingerId, Vec2 position) { pending_.push_back({EventKind::TouchMove, fingerId, position}); }
void Input::PushTouchUp(int64_t fingerId, Vec2 position) { pending_.push_back({EventKind::TouchUp, fingerId, position}); }
void Input::PushTouchCancel(int64_t fingerId) { pending_.push_back({EventKind::TouchCancel, fingerId, Vec2(0.0f)}); }
void Input::PushCancelAll() { pending_.push_back({EventKind::CancelAll, 0, Vec2(0.0f)}); }

void Input::AddSource(InputSource& source) {
  if (std::find(sources_.begin(), sources_.end(), &source) == sources_.end()) sources_.push_back(&source);
}

void Input::RemoveSource(InputSource& source) { std::erase(sources_, &source); }

void Input::OnApplicationPause(bool paused) {
  // The system takes the fingers away while the app is in the background.
  if (paused) PushCancelAll();
}

void Input::OnInput() {
  frame_ = scene_->time().frameCount;
  feeding_ = sources_;  // a source may remove itself while it feeds
  for (InputSource* source : feeding_) {
    // Checked against the live list, since an earlier source may have removed this one and its
    // pointer may no longer be valid. A source added during feeding starts at the next poll.
    if (std::find(sources_.begin(), sources_.end(), source) != sources_.end()) source->Feed(*this, frame_);
  }
  // Runs after feeding, so sources still see the previous frame's state while they feed.
  BeginFrame();
  applying_.clear();
  applying_.insert(applying_.end(), deferred_.begin(), deferred_.end());
  applying_.insert(applying_.end(), pending_.begin(), pending_.end());
  // Emptied before the loop because Defer refills deferred_ while applying_ is being walked.
  deferred_.clear();
  pending_.clear();
  for (const Event& event : applying_) {
    if (!Apply(event)) Defer(event);
  }
}

void Input::BeginFrame() {
  // Must come before the phase reset, or a lifted finger would turn Stationary and stay down.
  std::erase_if(touches_, [](const Touch& t) { return !IsActive(t); });
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = Vec2(0.0f);
  }
  down_.fill(false);
  up_.fill(false);
  buttonChanged_.fill(false);
  changedFingers_.clear();
  waitingFingers_.clear();
  mouseWaiting_ = false;
  allWaiting_ = false;
}

bool Input::Apply(const Event& event) {
  // A press made after the cancel must not overtake it, or the cancel would end that press too.
  if (allWaiting_) return false;
  switch (event.kind) {
    case EventKind::MouseMove:
    case EventKind::MouseDown:
    case EventKind::MouseUp:
      return ApplyMouse(event);
    case EventKind::TouchDown:
    case EventKind::TouchMove:
    case EventKind::TouchUp:
    case EventKind::TouchCancel:
      return ApplyTouch(event);
    case EventKind::CancelAll:
      return ApplyCancelAll();
  }
  return true;
}

bool Input::ApplyMouse(const Event& event) {
  // Moves wait as well; otherwise the position would run ahead of the button event still queued.
  if (mouseWaiting_) return false;
  if (event.kind == EventKind::MouseMove) {
    mousePosition_ = event.position;
    return true;
  }
  const int b = static_cast<int>(event.id);
  if (b < 0 || b >= kMouseButtons) {
    mousePosition_ = event.position;  // a button we do not track; its position still counts
    return true;
  }
  // A press and release of button 0 in one poll: the press sets held_ and down_, the release stops
  // here and shows as up_ in the next frame. The position is left alone until then.
  if (buttonChanged_[b]) return false;
  mousePosition_ = event.position;
  const bool down = event.kind == EventKind::MouseDown;
  if (held_[b] == down) return true;  // a repeated press or a release without a press
  held_[b] = down;
  (down ? down_ : up_)[b] = true;
  buttonChanged_[b] = true;
  return true;
}

bool Input::ApplyTouch(const Event& event) {
  if (Contains(waitingFingers_, event.id)) return false;
  Touch* touch = FindActiveTouch(event.id);
  // Moves need no frame of their own, so they skip the changedFingers_ check. One that follows the
  // press within the frame adds to the touch and leaves its phase at Began.
  if (event.kind == EventKind::TouchMove || (event.kind == EventKind::TouchDown && touch != nullptr)) {
    // A second down for a finger already down (its up was lost) counts as a move.
    if (touch == nullptr) return true;
    // Deltas add up over the frame: moves from x 10 to 14 to 20 leave a delta of 10. A finger that
    // returns to its start stays Moved with a zero delta.
    touch->deltaPosition += event.position - touch->position;
    touch->position = event.position;
    if (touch->phase == TouchPhase::Stationary && touch->deltaPosition != Vec2(0.0f)) touch->phase = TouchPhase::Moved;
    return true;
  }
  // A finger goes down or ends at most once per frame. An up right after its down waits here, and
  // so does a new down with the same id after an up.
  if (Contains(changedFingers_, event.id)) return false;
  if (event.kind == EventKind::TouchDown) {
    touches_.push_back({event.id, TouchPhase::Began, event.position, Vec2(0.0f)});
  } else {
    if (touch == nullptr) return true;  // lifted or canceled before it went down: nothing to end
    if (event.kind == EventKind::TouchUp) {
      touch->deltaPosition += event.position - touch->position;
      touch->position = event.position;
      touch->phase = TouchPhase::Ended;
    } else {
      touch->phase = TouchPhase::Canceled;
    }
  }
  changedFingers_.push_back(event.id);
  return true;
}

bool Input::ApplyCancelAll() {
  // Cancelling touches every pointer at once, so it waits if any has changed or is waiting. A
  // finger that goes down just before it shows Began in this frame and Canceled in the next.
  const bool anyButtonChanged = std::find(buttonChanged_.begin(), buttonChanged_.end(), true) != buttonChanged_.end();
  if (!changedFingers_.empty() || anyButtonChanged || mouseWaiting_ || !waitingFingers_.empty()) return false;
  // With changedFingers_ empty, no touch has ended in this poll and BeginFrame dropped the older
  // ones, so every touch here is still active.
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Canceled;
    changedFingers_.push_back(t.fingerId);
  }
  for (int b = 0; b < kMouseButtons; ++b) {
    if (held_[b]) {
      held_[b] = false;
      up_[b] = true;
      buttonChanged_[b] = true;
    }
  }
  return true;
}

void Input::Defer(const Event& event) {
  deferred_.push_back(event);
  switch (event.kind) {
    case EventKind::MouseMove:
    case EventKind::MouseDown:
    case EventKind::MouseUp:
      mouseWaiting_ = true;
      break;
    case EventKind::CancelAll:
      allWaiting_ = true;
      break;
    default:
      if (!Contains(waitingFingers_, event.id)) waitingFingers_.push_back(event.id);
      break;
  }
}

Touch* Input::FindActiveTouch(int64_t fingerId) {
  for (Touch& t : touches_) {
    if (t.fingerId == fingerId && IsActive(t)) return &t;
  }
  return nullptr;
}

bool Input::Contains(const std::vector<int64_t>& ids, int64_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

}  // namespace engine
