/*
 * Shifts a block along world x by one step per frame, reversing its direction when the position
 * before the step is at or past a bound.
 */
#include "course/triangle_block_view.h"

#include "engine/assets/registry.h"
#include "engine/core/transform.h"
#include "game/tumbix_game_manager.h"

void TriangleBlockView::Update() {
  if (!isMove) return;
  const TumbixGameManager* manager = TumbixGameManager::Instance();
  if (manager == nullptr || !manager->CanTouch()) return;
  engine::Transform& t = transform();
  const engine::Vec3 p = t.position();
  if (p.x <= leftMax || p.x >= rightMax) moveVector_ = -moveVector_;
  // With moveSpeed 0.03 and a frame of 0.02 s the step is 0.05 units.
  t.SetPosition({p.x + (time().deltaTime + moveSpeed) * moveVector_, p.y, p.z});
}

ENGINE_REGISTER_COMPONENT(TriangleBlockView) {
  type.Field("isMove", &TriangleBlockView::isMove)
      .Field("moveSpeed", &TriangleBlockView::moveSpeed)
      .Field("leftMax", &TriangleBlockView::leftMax)
      .Field("rightMax", &TriangleBlockView::rightMax);
}
