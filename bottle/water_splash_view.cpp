#include "bottle/water_splash_view.h"

#include "engine/assets/registry.h"
#include "engine/core/log.h"

void WaterSplashView::SetSplashSize(float size) {
  engine::GameObject* topObj = TopObj.Get();
  if (topObj == nullptr) {
    engine::log::Error("WaterSplashView.TopObj is not set on {}", gameObject().path());
    return;
  }
  engine::Transform& top = topObj->transform();
  engine::Vec3 local = top.localPosition();
  local.y = size < topY ? topY : size;
  top.SetLocalPosition(local);
}

ENGINE_REGISTER_COMPONENT(WaterSplashView) { type.Field("TopObj", &WaterSplashView::TopObj).Field("topY", &WaterSplashView::topY); }
