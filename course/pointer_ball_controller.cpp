/*
 * Shows, moves and hides the marker by switching its own object on and off.
 */
#include "course/pointer_ball_controller.h"

#include "engine/assets/registry.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"

void PointerBallController::StartMove(float x, float y) { Move(x, y); }

void PointerBallController::Move(float x, float y) {
  moved_ = true;
  gameObject().SetActive(true);
  engine::Transform& t = transform();
  t.SetPosition({x, y, t.position().z});
}

void PointerBallController::EndMove() { gameObject().SetActive(false); }

void PointerBallController::Start() {
  // Without this test, a marker that a move has just switched on would be hidden again here.
  if (!moved_) gameObject().SetActive(false);
}

ENGINE_REGISTER_COMPONENT(PointerBallController) {}
