/*
 * Runs one stage file from load to result in a real scene and measures what happened. PlayStage
 * builds the session, steps 1/60 s frames until the start screen shows, notes where each rope's
 * middle joint is, then taps to start. After that a single loop advances a frame, records
 * milestones and works on one rope at a time, from the top down, tapping its joint once PiecesOn
 * reports a settled load. Both loops share one frame counter, so maxFrames covers loading and play
 * together.
 */
#include "tests/stages/stage_play.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "bottle/in_game_manager.h"
#include "course/ball.h"
#include "course/rope_parent_controller.h"
#include "engine/assets/assets.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/input/scripted_input.h"
#include "engine/render/camera.h"
#include "game/game_session.h"
#include "game/score_manager.h"
#include "game/stage_manager.h"
#include "game/tumbix_game_manager.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr engine::Vec2 kStartTap{270.0f, 640.0f};  // the start panel, below the course's first rope

// The cutting state of one rope. The counters advance only while this rope is the next to cut, the
// stage is in play and the joint is on screen.
struct RopeWatch {
  RopeParentController* rope = nullptr;
  engine::Vec3 joint{0.0f};  // the middle joint, where the cut lands
  int lastCount = -1;
  int stableFrames = 0;
  int loadedFrames = 0;  // frames with pieces on it
  int readyFrames = -1;  // frames since it was ready to be cut
};

// The pieces in play that rest within the rope's span just above it.
int PiecesOn(const engine::Scene& scene, const engine::Vec3& at) {
  int count = 0;
  for (const Ball* ball : scene.FindObjectsOfType<Ball>()) {
    const engine::Vec3 p = ball->transform().position();
    if (std::abs(p.x - at.x) < 3.0f && p.y > at.y && p.y < at.y + 4.0f) ++count;
  }
  return count;
}

}  // namespace

StagePlayResult PlayStage(const std::string& file, int ropesToCut, int maxFrames,
                          const std::function<void(engine::Scene&, int)>& onFrame, int cutDelay) {
  engine::Assets assets(std::string(TUMBIX_SOURCE_DIR) + "/assets");
  // Declared before the session that is given its path, so it is destroyed after the session and
  // the folder outlives it.
  testing_support::TempDir dataDir;
  GameSession session(assets, {dataDir.path(), file});
  engine::Scene scene;
  session.BuildScene(scene);
  TumbixGameManager& game = *scene.FindObjectOfType<TumbixGameManager>();
  ScoreManager& score = *scene.FindObjectOfType<ScoreManager>();
  engine::ScriptedInput& script = scene.System<engine::ScriptedInput>();

  StagePlayResult out;
  int frame = 0;
  // The counter goes up before the callback runs, so the first frame reported is 1. That leaves 0
  // free to mean "not happened yet" in firstEntryFrame and endFrame.
  const auto step = [&] {
    scene.RunFrame(1.0f / 60.0f);
    ++frame;
    if (onFrame) onFrame(scene, frame);
    out.maxPieces = std::max(out.maxPieces, static_cast<int>(scene.FindObjectsOfType<Ball>().size()));
  };
  while (game.status() != GameStatusEnum::StartUI && frame < maxFrames) step();
  out.startFrame = frame;
  if (const StageManager* stage = game.currentStageManager()) out.stage = stage->gameObject().name();

  std::vector<RopeWatch> ropes;
  for (RopeParentController* rope : scene.FindObjectsOfType<RopeParentController>()) {
    engine::GameObject* middle = nullptr;
    // The halving rounds down: 9 joints give joint5, and so do 10. A rope without a child of that
    // name is left out of the list and of the rope count.
    const std::string name = "joint" + std::to_string((rope->jointNum + 1) / 2);
    for (engine::Transform* child : rope->parentAllObj->transform().children()) {
      if (child->gameObject().name() == name) middle = &child->gameObject();
    }
    if (middle != nullptr) ropes.push_back({rope, middle->transform().position()});
  }
  // Highest joint first, because ropesToCut counts from the top and the loop below takes the ropes
  // in this order.
  std::sort(ropes.begin(), ropes.end(), [](const RopeWatch& a, const RopeWatch& b) { return a.joint.y > b.joint.y; });
  out.ropes = static_cast<int>(ropes.size());

  script.Tap(script.nextFrame(), kStartTap);
  size_t next = 0;
  int waited = 0;
  while (frame < maxFrames) {
    // Read before the step, so the cutting code below judges the frame by the status it began
    // with, while endFrame uses the status after it.
    const GameStatusEnum status = game.status();
    if (status == GameStatusEnum::FailUI || status == GameStatusEnum::ResultUIEnd) break;
    step();
    if (out.firstEntryFrame == 0 && InGameManager::Instance() != nullptr && InGameManager::Instance()->IsTumbixEnterStart()) {
      out.firstEntryFrame = frame;
    }
    if (out.endFrame == 0 && game.status() != GameStatusEnum::InGame && game.status() != GameStatusEnum::StartUI) out.endFrame = frame;
    if (next >= ropes.size() || static_cast<int>(next) >= ropesToCut || status != GameStatusEnum::InGame) continue;
    RopeWatch& watch = ropes[next];
    const engine::Camera* camera = engine::Camera::main();
    if (camera == nullptr) continue;
    // The joint's world position was taken before play began, but it is projected again each
    // frame, so the tap follows a moving camera.
    const engine::Vec3 screen = camera->WorldToScreenPoint(watch.joint);
    // Leaves out the lowest 14% and the top 5% of the view. At 960 pixels high, y must lie between
    // 134.4 and 912.
    const bool onScreen = screen.y > 0.14f * camera->pixelHeight() && screen.y < 0.95f * camera->pixelHeight();
    if (!onScreen) continue;
    const int count = PiecesOn(scene, watch.joint);
    // A change of one piece still counts as settled; going from 4 pieces to 6 starts the count
    // again from zero.
    watch.stableFrames = std::abs(count - watch.lastCount) <= 1 ? watch.stableFrames + 1 : 0;
    watch.lastCount = count;
    watch.loadedFrames += count > 0 ? 1 : 0;
    // Counts only frames that get this far, so time spent with the joint off screen does not use
    // up the 900-frame wait.
    ++waited;
    // Once pieces press on it and have settled (or after a while), or after a long wait; then
    // `cutDelay` frames later, at the joint where it is on screen then.
    if (watch.readyFrames < 0 && ((count > 0 && (watch.stableFrames >= 30 || watch.loadedFrames >= 150)) || waited > 900)) {
      watch.readyFrames = 0;
    }
    // The post-increment makes a delay of 0 tap in the very frame the rope becomes ready. With 5,
    // the values compared are 0 to 5, so the tap comes five counted frames later.
    if (watch.readyFrames >= 0 && watch.readyFrames++ >= cutDelay) {
      script.Tap(script.nextFrame(), {screen.x, screen.y});
      ++next;
      waited = 0;
    }
  }
  out.ropesCut = 0;
  // Judged by the rope's own object having gone inactive, not by the taps sent, so a tap that
  // missed is not counted.
  for (const RopeWatch& watch : ropes) out.ropesCut += watch.rope->parentAllObj->activeSelf() ? 0 : 1;
  out.result = game.status() == GameStatusEnum::ResultUIEnd ? "clear" : game.status() == GameStatusEnum::FailUI ? "fail" : "none";
  out.tumbixScore = score.TumbixScore();
  out.tumbixDenom = score.TumbixDenom();
  out.rubyScore = score.RubyScore();
  out.frames = frame;
  return out;
}
