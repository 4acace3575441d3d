#pragma once
// A rate box of the course: Up boxes multiply the pieces that pass them for the first time and
// pulse their label, Minus boxes swallow pieces and count down, None boxes only hand out their
// checkpoint bit. A box may slide from side to side until the first piece touches it. The stage
// setup gives each box its kind, rate and material from the stage's data.

#include <cstddef>
#include <memory>

#include "base/check_point_enum.h"
#include "base/rate_box_kind_enum.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/task/task.h"
#include "engine/ui/world_text.h"

class RateUpBoxView : public engine::Component {
 public:
  // Game-time seconds of one cycle of the slide's easing.
  static constexpr float kEasingCycle = 5.0f;
  // The label's pulse grows it up to this many times its size.
  static constexpr float kPulseScaleMax = 2.0f;

  // Set in the template.
  engine::Ref<engine::MeshRenderer> meshRenderer;  // receives the material of the stage data
  engine::Ref<engine::WorldText> rateNumText;      // "x " or "- " followed by the rate, over the box
  engine::Ref<engine::GameObject> movableBox;      // slides; vanishes when a Minus box is used up
  bool isMove = false;                             // cleared for good by the first piece
  float moveSpeed = 0.0f;                          // added to the frame time: a distance per frame
  float leftMax = 0.0f;                            // world x at or below which the slide turns
  float rightMax = 0.0f;                           // world x at or above which the slide turns
  CheckPointEnum flag = CheckPointEnum::None;      // the bit handed to pieces
  int waitBallInMinusBoxTime = 10000;              // milliseconds of the Minus box's watch

  // Called once per box by the stage setup.
  void Initilize(RateBoxKindEnum _kind, int _rate, std::shared_ptr<engine::Material> _mat);
  // A Minus box's label shows its remaining count.
  void UpdateRate();
  // Starts the label pulse unless one is running.
  void ScaleRateText();

  RateBoxKindEnum kind() const { return kind_; }
  int rate() const { return rate_; }
  bool isInit() const { return isInit_; }
  bool isInMinus() const { return isInMinus_; }
  float moveVector() const { return moveVector_; }
  bool isTextScaleUp() const { return isTextScaleUp_; }

 protected:
  void OnTriggerEnter(engine::Collider& other) override;
  void Update() override;

 private:
  // The Minus box's watch: once its time is up, the stage fails if nothing has reached the
  // bottle and nothing is left in play.
  engine::Task<void> WaitBallInMinusBox();
  void Slide();
  void PulseText();

  int rate_ = 0;
  float moveVector_ = 1.0f;
  bool isInit_ = false;
  RateBoxKindEnum kind_ = RateBoxKindEnum::None;
  bool isInMinus_ = false;
  bool isTextScaleUp_ = false;
  engine::Vec3 textScaleVec_{1.0f};
  float easingDeltaTime_ = 0.0f;
  // Where the last piece held its Ball: the pool's pieces are clones, so the next one holds it in
  // the same place and is found with one look.
  size_t ballAt_ = 0;
};
