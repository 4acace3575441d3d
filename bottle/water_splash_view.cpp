/*
 * Turns one height into the shape of the splash: the top part is moved to it, and the optional
 * column is scaled and re-centred to end where the top sits.
 */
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
  if (engine::GameObject* column = columnObj.Get()) {
    engine::Transform& stretched = column->transform();
    engine::Vec3 scale = stretched.localScale();
    scale.y = local.y;
    stretched.SetLocalScale(scale);
    // A mesh centred on its object grows both ways when scaled, so half the height keeps its foot
    // at zero: at 6 it is centred at 3 and spans 0 to 6.
    stretched.SetLocalPosition({stretched.localPosition().x, local.y * 0.5f, stretched.localPosition().z});
  }
}

ENGINE_REGISTER_COMPONENT(WaterSplashView) { type.Field("TopObj", &WaterSplashView::TopObj).Field("topY", &WaterSplashView::topY).Field("columnObj", &WaterSplashView::columnObj); }
