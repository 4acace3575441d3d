#pragma once
// The plain records of a stage's settings, edited in the stage template.

#include <memory>

#include "engine/core/math.h"
#include "engine/render/material.h"
#include "base/check_point_enum.h"
#include "base/rate_box_kind_enum.h"

// One rate box of the stage.
struct RateUpBoxData {
  RateBoxKindEnum kind = RateBoxKindEnum::None;
  int rate = 0;  // the multiplier of an Up box, the capacity of a Minus box
  std::shared_ptr<engine::Material> mat;
};

// One checkpoint line of the stage.
struct CameraLineData {
  CheckPointEnum checkPoint = CheckPointEnum::None;  // normally a single bit
  int PassBallMax = 0;                               // fires when more pieces than this passed
  engine::Vec3 pointPosition{0.0f};                  // where the camera goes, world position
  float cameraMoveSpeed = 1.0f;                      // duration of that move, seconds
};

// The bottle's entry timing and the camera's moves onto and away from the bottle. Every field
// named Speed is a duration in seconds; depths are orthographic sizes.
struct TumbixBottleData {
  float tumbixEnterCloseDuration = 0.0f;
  engine::Vec3 cameraMoveToBottlePos{0.0f};
  float cameraMoveToBottleSpeed = 0.0f;
  float cameraZoomInBottleDepth = 0.0f;
  float cameraZoomInBottleSpeed = 0.0f;
  engine::Vec3 cameraAwayFromBottlePos{0.0f};
  float cameraAwayFromBottleSpeed = 0.0f;
  float cameraZoomOutFromBottleDepth = 0.0f;
  float cameraZoomOutFromBottleSpeed = 0.0f;
};
