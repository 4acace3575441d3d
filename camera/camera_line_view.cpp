/*
 * Counts the tagged pieces entering the trigger and notifies the camera controller when the count
 * first exceeds the threshold. From then on the line is spent and its counter stands still.
 */
#include "camera/camera_line_view.h"

#include "camera/main_camera_controller.h"
#include "engine/assets/registry.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"

void CameraLineView::Initialize(CheckPointEnum checkPnt, int ballMax, engine::Vec3 pos, float speed) {
  checkPoint = checkPnt;
  passBallMax_ = ballMax;
  cameraMovePos = pos;
  cameraMoveSpeed = speed;
}

void CameraLineView::OnTriggerEnter(engine::Collider& other) {
  if (isPass_) return;
  if (!other.gameObject().CompareTag("Ball")) return;
  ++passBallNum_;
  // With a maximum of 3 the fourth entry fires the line; with 0 the very first does.
  if (passBallNum_ <= passBallMax_) return;
  // Set before the controller is looked up, so a line that fires while there is none is spent all
  // the same.
  isPass_ = true;
  if (MainCameraController* camera = MainCameraController::Instance()) {
    camera->NotificationThroughPoint(checkPoint, cameraMovePos, cameraMoveSpeed);
  }
}

ENGINE_REGISTER_COMPONENT(CameraLineView) {
  type.Field("checkPoint", &CameraLineView::checkPoint)
      .Field("cameraMovePos", &CameraLineView::cameraMovePos)
      .Field("cameraMoveSpeed", &CameraLineView::cameraMoveSpeed);
}

ENGINE_REGISTER_COMPONENT(CameraLine) { type.Field("isPassed", &CameraLine::isPassed); }
