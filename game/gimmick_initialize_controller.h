#pragma once
// Hands the stage's per-box and per-line data to the course's rate boxes and checkpoint lines,
// matched by index. A view without a data slot at its index keeps what the template gave it;
// data slots beyond the views are ignored.

#include <vector>

#include "camera/camera_line_view.h"
#include "course/rate_up_box_view.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

class GimmickInitializeController : public engine::Component {
 public:
  std::vector<engine::Ref<RateUpBoxView>> rateUpBoxViews;
  std::vector<engine::Ref<CameraLineView>> cameraLineViews;

  // Called by the stage manager. An empty data slot for an existing view is an error.
  void Initialize();
};
