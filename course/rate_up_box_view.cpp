#include "course/rate_up_box_view.h"

#include <string>
#include <utility>

#include "engine/assets/registry.h"
#include "base/required.h"

void RateUpBoxView::Initilize(RateBoxKindEnum _kind, int _rate, std::shared_ptr<engine::Material> _mat) {
  rate_ = _rate;
  Required(meshRenderer.Get(), "RateUpBoxView.meshRenderer").material = std::move(_mat);
  // None and Up boxes both read "x ".
  const char* prefix = _kind == RateBoxKindEnum::Minus ? "- " : "x ";
  Required(rateNumText.Get(), "RateUpBoxView.rateNumText").SetText(prefix + std::to_string(_rate));
  kind_ = _kind;
  isInit_ = true;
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
