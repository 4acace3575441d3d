#include "camera/camera_line_view.h"

#include "engine/assets/registry.h"

void CameraLineView::Initialize(CheckPointEnum checkPnt, int ballMax, engine::Vec3 pos, float speed) {
  checkPoint = checkPnt;
  passBallMax_ = ballMax;
  cameraMovePos = pos;
  cameraMoveSpeed = speed;
}

ENGINE_REGISTER_COMPONENT(CameraLineView) {
  type.Field("checkPoint", &CameraLineView::checkPoint)
      .Field("cameraMovePos", &CameraLineView::cameraMovePos)
      .Field("cameraMoveSpeed", &CameraLineView::cameraMoveSpeed);
}
