/*
 * Runs a rate box from its setup through play. Initilize sets the kind, rate and label, and until
 * then the box does not slide. A piece entering the trigger ends the slide, then the kind decides:
 * Up and None boxes pass their flag and rate to the piece, while a Minus box spends one of its
 * rate, lowers a counter and releases the piece to the pool. Update advances the slide and the
 * label pulse each frame.
 */
#include "course/rate_up_box_view.h"

#include <string>
#include <utility>

#include "base/required.h"
#include "bottle/in_game_manager.h"
#include "course/ball.h"
#include "course/ball_pool.h"
#include "engine/assets/registry.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/task/scheduler.h"
#include "game/tumbix_game_manager.h"

namespace {

void SetLabel(engine::WorldText& label, const char* prefix, int rate) { label.SetText(prefix + std::to_string(rate)); }

// The slide runs on the start screen, in play and on the result screen: while touching is allowed.
bool SlideAllowed() {
  const TumbixGameManager* manager = TumbixGameManager::Instance();
  return manager != nullptr && manager->CanTouch();
}

}  // namespace

void RateUpBoxView::Initilize(RateBoxKindEnum _kind, int _rate, std::shared_ptr<engine::Material> _mat) {
  rate_ = _rate;
  Required(meshRenderer.Get(), "RateUpBoxView.meshRenderer").SetMaterial(std::move(_mat));
  // None and Up boxes both read "x ".
  engine::WorldText& label = Required(rateNumText.Get(), "RateUpBoxView.rateNumText");
  SetLabel(label, _kind == RateBoxKindEnum::Minus ? "- " : "x ", _rate);
  // The glyphs of every size the pulse passes through are rasterised with the stage, not in play.
  if (_kind == RateBoxKindEnum::Up) label.PrepareScales(kPulseScaleMax);
  kind_ = _kind;
  isInit_ = true;
}

void RateUpBoxView::UpdateRate() {
  if (kind_ != RateBoxKindEnum::Minus) return;
  SetLabel(Required(rateNumText.Get(), "RateUpBoxView.rateNumText"), "- ", rate_);
}

void RateUpBoxView::ScaleRateText() {
  // Pieces that arrive during a pulse neither restart nor prolong it.
  if (isTextScaleUp_) return;
  // Nothing to do unless the label's text or its size on screen changed since the stage loaded.
  if (engine::WorldText* label = rateNumText.Get()) label->PrepareScales(kPulseScaleMax);
  isTextScaleUp_ = true;
}

void RateUpBoxView::OnTriggerEnter(engine::Collider& other) {
  engine::GameObject& object = other.gameObject();
  Ball* ball = object.FindComponent<Ball>(ballAt_);
  if (ball == nullptr) return;
  isMove = false;
  switch (kind_) {
    case RateBoxKindEnum::Up:
      ScaleRateText();
      ball->NotificationThroughPoint(flag, rate_);
      break;
    case RateBoxKindEnum::Minus: {
      // The rate of a Minus box is its remaining count: at rate 3, the third piece brings it to 0
      // and hides the movable box.
      --rate_;
      if (rate_ <= 0) {
        if (engine::GameObject* movable = movableBox.Get()) movable->SetActive(false);
      }
      UpdateRate();
      InGameManager& inGame = Required(InGameManager::Instance(), "InGameManager");
      // The kind of the piece is read before ReleaseBall below, which clears it.
      if (ball->IsRuby()) {
        inGame.DecreaseRuby();
      } else {
        inGame.DecreaseTumbix();
      }
      Required(BallPool::Instance(), "BallPool").ReleaseBall(*ball);
      // One watch per box: the first piece swallowed starts it, and since isInMinus_ is not
      // cleared again, later pieces do not start another.
      if (!isInMinus_) {
        isInMinus_ = true;
        engine::Forget(WaitBallInMinusBox());
      }
      break;
    }
    default:
      ball->NotificationThroughPoint(flag, rate_);
      break;
  }
}

engine::Task<void> RateUpBoxView::WaitBallInMinusBox() {
  co_await engine::Delay(waitBallInMinusBoxTime);
  InGameManager& inGame = Required(InGameManager::Instance(), "InGameManager");
  // Both conditions are tested once, when the delay ends. A single active piece in the pool's list
  // is enough to keep the stage from failing here.
  if (!inGame.IsTumbixEnterStart() && Required(BallPool::Instance(), "BallPool").IsBallAllRelease()) {
    inGame.StartGameFailed();
  }
}

void RateUpBoxView::Update() {
  // The pulse is not tied to SlideAllowed, so a label that has started growing finishes even when
  // touching is no longer allowed.
  if (isMove && isInit_ && SlideAllowed()) Slide();
  if (isTextScaleUp_) PulseText();
}

void RateUpBoxView::Slide() {
  engine::GameObject* movable = movableBox.Get();
  if (movable == nullptr) return;
  engine::Transform& t = movable->transform();
  const engine::Vec3 p = t.position();
  if (p.x <= leftMax || p.x >= rightMax) moveVector_ = -moveVector_;
  // u runs from -1 to 0 over a cycle, so the factor rises from 0.8 to 1.5, fast at first and then
  // levelling off. Halfway, at 2.5 s, u is -0.5 and the factor is 0.875 * 0.7 + 0.8 = 1.4125.
  const float u = easingDeltaTime_ / kEasingCycle - 1.0f;
  const float factor = (u * u * u + 1.0f) * 0.7f + 0.8f;
  const float dt = time().deltaTime;
  t.SetPosition({p.x + moveVector_ * factor * (dt + moveSpeed), p.y, p.z});
  easingDeltaTime_ += dt;
  if (easingDeltaTime_ > kEasingCycle) easingDeltaTime_ = 0.0f;
}

// The label grows from 1 to 2 in about a sixth of a second, then snaps back.
void RateUpBoxView::PulseText() {
  const float grow = 6.0f * time().deltaTime;
  textScaleVec_ = {textScaleVec_.x + grow, textScaleVec_.y + grow, 1.0f};
  // The reset comes before the scale is written, so a size above the maximum is not applied. With
  // frames of 0.02 s each adds 0.12: the eighth shows 1.96, and the ninth would reach 2.08 and
  // shows 1 instead.
  if (textScaleVec_.x > kPulseScaleMax) {
    isTextScaleUp_ = false;
    textScaleVec_ = engine::Vec3(1.0f);
  }
  if (engine::WorldText* label = rateNumText.Get()) label->transform().SetLocalScale(textScaleVec_);
}

ENGINE_REGISTER_COMPONENT(RateUpBoxView) {
  type.Field("meshRenderer", &RateUpBoxView::meshRenderer)
      .Field("rateNumText", &RateUpBoxView::rateNumText)
      .Field("movableBox", &RateUpBoxView::movableBox)
      .Field("isMove", &RateUpBoxView::isMove)
      .Field("moveSpeed", &RateUpBoxView::moveSpeed)
      .Field("leftMax", &RateUpBoxView::leftMax)
      .Field("rightMax", &RateUpBoxView::rightMax)
      .Field("flag", &RateUpBoxView::flag)
      .Field("waitBallInMinusBoxTime", &RateUpBoxView::waitBallInMinusBoxTime);
}
