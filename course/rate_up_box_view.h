#pragma once
// A rate box of the course: Up boxes multiply the pieces that pass them, Minus boxes swallow them.
// The stage setup gives each box its kind, rate and material from the stage's data.

#include <memory>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/text.h"
#include "base/check_point_enum.h"
#include "base/rate_box_kind_enum.h"

class RateUpBoxView : public engine::Component {
 public:
  engine::Ref<engine::MeshRenderer> meshRenderer;  // receives the material of the stage data
  engine::Ref<engine::Text> rateNumText;           // "x " or "- " followed by the rate
  engine::Ref<engine::GameObject> movableBox;      // slides; vanishes when a Minus box is used up
  bool isMove = false;
  float moveSpeed = 0.0f;
  float leftMax = 0.0f;
  float rightMax = 0.0f;
  CheckPointEnum flag = CheckPointEnum::None;  // the bit handed to pieces
  int waitBallInMinusBoxTime = 10000;          // milliseconds

  // Called once per box by the stage setup.
  void Initilize(RateBoxKindEnum _kind, int _rate, std::shared_ptr<engine::Material> _mat);

  RateBoxKindEnum kind() const { return kind_; }
  int rate() const { return rate_; }
  bool isInit() const { return isInit_; }

 private:
  int rate_ = 0;
  RateBoxKindEnum kind_ = RateBoxKindEnum::None;
  bool isInit_ = false;
};
