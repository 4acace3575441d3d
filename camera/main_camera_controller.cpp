/*
 * Filters checkpoint notifications and passes the accepted ones to the view found beside it in
 * Awake. A checkpoint move is started and left to run, whereas the two zooms wait for the view and
 * read the stage's bottle values afresh on each call.
 */
#include "camera/main_camera_controller.h"

#include <cstdint>
#include <limits>

#include "base/required.h"
#include "engine/assets/registry.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/stage_setting.h"

namespace {

// The one target that, with a duration of 0 or less, means "accept but do not move".
bool IsNoMove(const engine::Vec3& pos) {
  constexpr float kNone = -std::numeric_limits<float>::infinity();
  // Infinity equals itself, so exact comparison is enough; a single finite component makes this an
  // ordinary target.
  return pos.x == kNone && pos.y == kNone && pos.z == kNone;
}

const TumbixBottleData& BottleData() { return Required(StageSetting::Instance(), "StageSetting").tumbixBottleData; }

}  // namespace

void MainCameraController::Awake() {
  SceneSingleton::Awake();
  cameraView_ = gameObject().GetComponent<MainCameraView>();
}

MainCameraView& MainCameraController::view() { return Required(cameraView_.Get(), "MainCameraView beside MainCameraController"); }

void MainCameraController::NotificationThroughPoint(CheckPointEnum flag, engine::Vec3 pos, float speed) {
  if (HasFlag(flag)) return;
  // Order goes by the enum's numeric value: once 4 has been accepted, 2 is refused even though its
  // bit was never set.
  if (static_cast<int32_t>(latestCheckPoint_) >= static_cast<int32_t>(flag)) return;
  AddFlag(flag);
  latestCheckPoint_ = flag;
  // The checkpoint is already recorded here, so one that moves nothing still bars itself and lower
  // ones.
  if (speed <= 0.0f && IsNoMove(pos)) return;
  // Runs inside a trigger callback: a missing view is told, not thrown through the physics step.
  if (MainCameraView* cameraView = cameraView_.Get()) {
    engine::Forget(cameraView->moveToPointAsync(pos, speed));
  } else {
    engine::log::Error("MainCameraController on {} has no MainCameraView beside it", gameObject().path());
  }
}

engine::Task<void> MainCameraController::ZoomInBottle() {
  // A copy kept in the coroutine's frame, so the zoom does not depend on StageSetting staying
  // alive while it is awaited.
  const TumbixBottleData data = BottleData();
  co_await view().ZoomToBottle(data.cameraMoveToBottlePos, data.cameraMoveToBottleSpeed, data.cameraZoomInBottleDepth,
                               data.cameraZoomInBottleSpeed);
}

engine::Task<void> MainCameraController::ZoomOutBottle() {
  const TumbixBottleData data = BottleData();
  co_await view().ZoomToBottle(data.cameraAwayFromBottlePos, data.cameraAwayFromBottleSpeed, data.cameraZoomOutFromBottleDepth,
                               data.cameraZoomOutFromBottleSpeed);
}

ENGINE_REGISTER_COMPONENT(MainCameraController) {}
