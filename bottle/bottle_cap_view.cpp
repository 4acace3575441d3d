/*
 * Takes each object tagged Ball that enters the trigger out of play: it first tells the bottle
 * controller, if one is set, whether the piece was a ruby, then gives the piece back to the pool.
 */
#include "bottle/bottle_cap_view.h"

#include "course/ball.h"
#include "course/ball_pool.h"
#include "engine/assets/registry.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"

void BottleCapView::OnTriggerEnter(engine::Collider& other) {
  engine::GameObject& entering = other.gameObject();
  if (!entering.CompareTag("Ball")) return;
  // ballAt_ is passed along so that the lookup can start where the last Ball was found.
  Ball* ball = entering.FindComponent<Ball>(ballAt_);
  if (BottleController* bottle = controller.Get()) {
    if (ball == nullptr) engine::log::Error("{} is tagged Ball but has no Ball", entering.path());
    bottle->InsertTumbixOrRuby(ball != nullptr && ball->IsRuby());
  }
  if (BallPool* pool = BallPool::Instance()) {
    if (ball != nullptr) {
      pool->ReleaseBall(*ball);
    } else {
      pool->ReleaseBall(entering);
    }
  }
}

ENGINE_REGISTER_COMPONENT(BottleCapView) { type.Field("controller", &BottleCapView::controller); }
