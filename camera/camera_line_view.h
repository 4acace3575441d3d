#pragma once
// A checkpoint line across the course: counts the pieces that fall through it and, once more than
// its threshold have passed, sends the camera to its position. The stage setup gives it its
// values from the stage's data.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "base/check_point_enum.h"

class CameraLineView : public engine::Component {
 public:
  CheckPointEnum checkPoint = CheckPointEnum::None;
  engine::Vec3 cameraMovePos{0.0f};  // world position
  float cameraMoveSpeed = 1.0f;      // duration of the camera move, seconds

  // Takes the stage's values; the pass counters are left as they are.
  void Initialize(CheckPointEnum checkPnt, int ballMax, engine::Vec3 pos, float speed);

  bool isPass() const { return isPass_; }
  int passBallNum() const { return passBallNum_; }
  int passBallMax() const { return passBallMax_; }

 protected:
  // Counts every piece that enters, the same piece again included.
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  bool isPass_ = false;
  int passBallNum_ = 0;
  int passBallMax_ = 0;
};

// A plain trigger that remembers whether anything at all has passed it.
class CameraLine : public engine::Component {
 public:
  bool isPassed = false;

 protected:
  void OnTriggerEnter(engine::Collider& other) override { isPassed = true; }
};
