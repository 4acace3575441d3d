#pragma once
// The built-in player of --autoplay. It plays through the same input a finger gives: each frame,
// as the input is polled, it looks at the scene (the game's status, the screens shown, the ropes
// and the pieces on them, the camera) and presses and releases a pointer at screen points, so its
// touches go through the game's own UI and rope ray casts. It never calls a game operation.
//
//   start screen  taps a point of the panel that is neither a button nor over a rope joint
//   play          cuts each rope by touching one of its joints once the pile of pieces pressing
//                 on it has stopped growing (or, when nothing on the course moves any more or a
//                 long time has passed, the rope with the most on it)
//   fail screen   taps continue
//   clear screen  taps next once it shows
//
// The seed picks the joint and a little timing jitter; a given seed plays a stage the same way
// every run. Without a window it plays on the fixed frame step, so its results repeat exactly.
//
//   Autoplayer player(scene, {seed, true});   // after the scene: it unhooks itself first
//   app.Run(scene);

#include <cstdint>
#include <optional>
#include <vector>

#include "autoplay/rope_watch.h"
#include "autoplay/screen_view.h"
#include "autoplay/seeded_random.h"
#include "base/game_status_enum.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/input/input_source.h"

namespace engine {
class Button;
class Input;
}  // namespace engine

class TumbixGameManager;

namespace autoplay {

struct AutoplayOptions {
  uint64_t seed = 0;
  bool cutRopes = true;  // false (--autoplay-no-cut): starts and taps the screens, never cuts
  int frameRate = 60;    // frames a second of the run: the player's waits are times, not frame counts
};

class Autoplayer : public engine::InputSource {
 public:
  Autoplayer(engine::Scene& scene, AutoplayOptions options);
  ~Autoplayer() override;
  Autoplayer(const Autoplayer&) = delete;
  Autoplayer& operator=(const Autoplayer&) = delete;

  void Feed(engine::Input& input, uint64_t frame) override;

 private:
  // `frames` at 60 a second, as frames of this run.
  uint64_t Frames(int frames) const;
  void StatusChanged(GameStatusEnum status, uint64_t frame);
  void PlayStartScreen(engine::Input& input, uint64_t frame);
  void PlayCourse(engine::Input& input, uint64_t frame);
  void PressButton(engine::Input& input, const engine::Button* button, uint64_t frame);
  // The rope to cut now, if any.
  RopeWatch* ChooseRope(uint64_t frame);
  // A point of the start screen's panel clear of buttons and rope joints.
  std::optional<engine::Vec2> StartPoint();
  // Presses at `point` now and releases there a few frames later.
  void Touch(engine::Input& input, engine::Vec2 point, uint64_t frame);
  void Release(engine::Input& input);
  TumbixGameManager* Game();

  engine::Scene* scene_;
  engine::Input* input_;
  AutoplayOptions options_;
  SeededRandom random_;
  ScreenView view_;
  engine::Ref<TumbixGameManager> game_;
  GameStatusEnum status_ = GameStatusEnum::None;
  uint64_t waitUntil_ = 0;  // no new touch before this frame
  std::optional<engine::Vec2> held_;
  uint64_t releaseFrame_ = 0;
  std::vector<RopeWatch> ropes_;  // the stage's ropes, the highest first
  // Reused every frame: the pieces looked at, and the chosen rope's joints and those on screen.
  std::vector<engine::GameObject*> pieceObjects_;
  std::vector<JointView*> joints_;
  std::vector<std::pair<JointView*, engine::Vec2>> reachable_;
  std::vector<engine::Vec3> pieces_;
  uint64_t lastMotionFrame_ = 0;
  uint64_t lastCutFrame_ = 0;
};

}  // namespace autoplay
