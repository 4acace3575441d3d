#pragma once
// Pointer input played from a script, for tests and the autoplayer: presses, moves and releases
// at screen points on given frames (Time::frameCount numbers; the frame the scene runs next is
// nextFrame()).
//
//   auto& script = scene.System<engine::ScriptedInput>();
//   const uint64_t f = script.nextFrame();
//   script.Tap(f, {270, 480});                  // down on f, up on f + 1
//   script.Drag(f + 10, {100, 800}, {400, 800}, 5);
//
// In the development build a pointer is a mouse button (pointer 0 = the left button); otherwise
// it is a finger (pointer n = finger id n). SetDevice forces one or the other.

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/input/input_source.h"

namespace engine {

class Input;

class ScriptedInput : public SceneSystem, public InputSource {
 public:
  enum class Device { Auto, Mouse, Touch };

  explicit ScriptedInput(Scene& scene);
  ~ScriptedInput() override;

  uint64_t nextFrame() const;

  ScriptedInput& Press(uint64_t frame, Vec2 point, int pointer = 0);
  ScriptedInput& MoveTo(uint64_t frame, Vec2 point, int pointer = 0);
  ScriptedInput& Release(uint64_t frame, Vec2 point, int pointer = 0);
  // A touch canceled by the system (with the mouse: a release where it is).
  ScriptedInput& Cancel(uint64_t frame, int pointer = 0);
  // Press on `frame`, release at the same point on the next frame.
  ScriptedInput& Tap(uint64_t frame, Vec2 point, int pointer = 0);
  // Press at `from` on `frame`, then one move per frame for `moveFrames` frames in even steps
  // reaching `to`, then release at `to` on the frame after the last move.
  ScriptedInput& Drag(uint64_t frame, Vec2 from, Vec2 to, int moveFrames, int pointer = 0);

  void SetDevice(Device device) { device_ = device; }
  Device device() const { return device_; }

  // True when every scripted step has been played.
  bool idle() const { return steps_.empty(); }
  // The frame of the last scripted step (0 when idle).
  uint64_t lastFrame() const;
  void Clear() { steps_.clear(); }

  void Feed(Input& input, uint64_t frame) override;

 private:
  enum class Action { Press, Move, Release, Cancel };
  struct Step {
    uint64_t frame;
    uint64_t order;  // steps of one frame play in the order they were scripted
    Action action;
    Vec2 point;
    int pointer;
  };

  ScriptedInput& Add(uint64_t frame, Action action, Vec2 point, int pointer);
  void Play(Input& input, const Step& step, bool mouse);

  Scene* scene_;
  Input* input_;
  Device device_ = Device::Auto;
  std::vector<Step> steps_;  // sorted by (frame, order)
  uint64_t nextOrder_ = 0;
  Vec2 lastMousePoint_{0.0f};  // where a scripted cancel releases the mouse
};

}  // namespace engine
