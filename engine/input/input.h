#pragma once
// The pointer state the game reads once per frame: touches and the mouse.
//
// Sources (the SDL adapter, scripted input) push events at any time; the input poll at the start
// of each frame applies them in order and builds the frame's state, which stays fixed until the
// next poll. A pointer changes state at most once per frame: a press and a release that arrive
// within one frame show as pressed in that frame and released in the next, so no phase is ever
// lost to a fast tap.
//
//   Scene& scene = ...;
//   engine::Input& input = scene.System<engine::Input>();
//   if (input.isDevelopmentBuild()) { if (input.GetMouseButtonDown(0)) ... input.mousePosition() }
//   else if (input.touchCount() > 0) { engine::Touch t = input.GetTouch(0); ... }

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/input/input_source.h"
#include "engine/input/touch.h"

namespace engine {

enum class MouseButton { Left = 0, Right = 1, Middle = 2 };

class Input : public SceneSystem {
 public:
  static constexpr int kMouseButtons = 3;

  explicit Input(Scene& scene);

  // Touches of this frame, the first finger down first. A finger lifted (or canceled) this frame
  // is still listed, with phase Ended (Canceled); it is gone the frame after.
  int touchCount() const { return static_cast<int>(touches_.size()); }
  // Throws std::out_of_range for an index outside 0 .. touchCount() - 1.
  const Touch& GetTouch(int index) const;
  const std::vector<Touch>& touches() const { return touches_; }

  // Mouse buttons by number (0 left, 1 right, 2 middle; others always false).
  bool GetMouseButtonDown(int button) const;  // pressed this frame
  bool GetMouseButtonUp(int button) const;    // released this frame
  bool GetMouseButton(int button) const;      // held (true in the frame of the press as well)
  bool GetMouseButtonDown(MouseButton b) const { return GetMouseButtonDown(static_cast<int>(b)); }
  bool GetMouseButtonUp(MouseButton b) const { return GetMouseButtonUp(static_cast<int>(b)); }
  bool GetMouseButton(MouseButton b) const { return GetMouseButton(static_cast<int>(b)); }
  // Screen pixels, origin top-left.
  Vec2 mousePosition() const { return mousePosition_; }

  // The desktop development build, where the mouse stands in for the finger. The app sets it.
  bool isDevelopmentBuild() const { return developmentBuild_; }
  void SetDevelopmentBuild(bool development) { developmentBuild_ = development; }

  // The frame number (Time::frameCount) the current state was built for; 0 before the first poll.
  uint64_t frame() const { return frame_; }

  // Event feeding, applied at the next poll. Positions are screen pixels.
  void PushMouseMove(Vec2 position);
  void PushMouseButton(int button, bool down, Vec2 position);
  void PushTouchDown(int64_t fingerId, Vec2 position);
  void PushTouchMove(int64_t fingerId, Vec2 position);
  void PushTouchUp(int64_t fingerId, Vec2 position);
  void PushTouchCancel(int64_t fingerId);
  // Every finger canceled and every mouse button released at the next poll (focus lost, pause).
  void PushCancelAll();

  // Sources are fed at the start of every poll; a source removes itself before it dies.
  void AddSource(InputSource& source);
  void RemoveSource(InputSource& source);

  void OnInput() override;
  void OnApplicationPause(bool paused) override;

 private:
  enum class EventKind { MouseMove, MouseDown, MouseUp, TouchDown, TouchMove, TouchUp, TouchCancel, CancelAll };
  struct Event {
    EventKind kind;
    int64_t id;  // mouse button or finger
    Vec2 position;
  };

  void BeginFrame();
  // False when the event must wait for the next frame (its pointer already changed this frame).
  bool Apply(const Event& event);
  bool ApplyMouse(const Event& event);
  bool ApplyTouch(const Event& event);
  bool ApplyCancelAll();
  void Defer(const Event& event);
  Touch* FindActiveTouch(int64_t fingerId);
  static bool Contains(const std::vector<int64_t>& ids, int64_t id);

  Scene* scene_;
  std::vector<Event> pending_;   // pushed since the last poll
  std::vector<Event> deferred_;  // left over from the last poll, applied first
  std::vector<Event> applying_;  // the poll's work list (kept to reuse its memory)
  std::vector<InputSource*> sources_;
  std::vector<InputSource*> feeding_;
  std::vector<Touch> touches_;
  // Per poll: pointers that changed state, and pointers whose events wait for the next frame
  // (once one event of a pointer waits, every later one does, so the order stays).
  std::vector<int64_t> changedFingers_;
  std::vector<int64_t> waitingFingers_;
  std::array<bool, kMouseButtons> buttonChanged_{};
  bool mouseWaiting_ = false;
  bool allWaiting_ = false;
  std::array<bool, kMouseButtons> held_{};
  std::array<bool, kMouseButtons> down_{};
  std::array<bool, kMouseButtons> up_{};
  Vec2 mousePosition_{0.0f};
  bool developmentBuild_ = false;
  uint64_t frame_ = 0;
};

}  // namespace engine
