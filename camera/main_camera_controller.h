#pragma once
// Drives the camera down the course: accepts each checkpoint once and only in rising order and
// hands the accepted moves to the view; zooms onto the bottle and away again for the finale,
// with the stage's bottle values. Lives on the stage's camera object, so every play starts with
// no checkpoint accepted.

#include "base/check_point_enum.h"
#include "base/scene_singleton.h"
#include "camera/main_camera_view.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/task/task.h"

class MainCameraController : public SceneSingleton<MainCameraController> {
 public:
  // A checkpoint line has fired: move the camera to `pos` over `speed` seconds, if accepted.
  void NotificationThroughPoint(CheckPointEnum flag, engine::Vec3 pos, float speed);

  // Completes when the camera has reached the view of the bottle.
  engine::Task<void> ZoomInBottle();
  // Completes when the camera has reached the view away from the bottle.
  engine::Task<void> ZoomOutBottle();

  bool HasFlag(CheckPointEnum flag) const { return HasAnyBit(checkPointFlag_, flag); }
  void AddFlag(CheckPointEnum flag) { checkPointFlag_ = checkPointFlag_ | flag; }
  // Forgets the accepted bits; the latest checkpoint stays, so lower ones are still refused.
  void ResetStatus() { checkPointFlag_ = CheckPointEnum::None; }

  CheckPointEnum checkPointFlag() const { return checkPointFlag_; }
  CheckPointEnum latestCheckPoint() const { return latestCheckPoint_; }
  MainCameraView* cameraView() const { return cameraView_.Get(); }

 protected:
  void Awake() override;

 private:
  MainCameraView& view();

  engine::Ref<MainCameraView> cameraView_;
  CheckPointEnum checkPointFlag_ = CheckPointEnum::None;
  CheckPointEnum latestCheckPoint_ = CheckPointEnum::None;
};
