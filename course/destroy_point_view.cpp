/*
 * Takes pieces out of play as they enter the trigger. The tag filters what enters, the Ball found
 * on the object picks the counter to lower, and the pool then takes the piece back.
 */
#include "course/destroy_point_view.h"

#include "base/required.h"
#include "bottle/in_game_manager.h"
#include "course/ball.h"
#include "course/ball_pool.h"
#include "engine/assets/registry.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"

void DestroyPointView::OnTriggerEnter(engine::Collider& other) {
  engine::GameObject& object = other.gameObject();
  if (!object.CompareTag("Ball")) return;
  Ball* ball = object.FindComponent<Ball>(ballAt_);
  InGameManager& inGame = Required(InGameManager::Instance(), "InGameManager");
  // Must be read before the release: ReleaseBall turns the piece back to normal.
  if (ball != nullptr && ball->IsRuby()) {
    inGame.DecreaseRuby();
  } else {
    inGame.DecreaseTumbix();
  }
  BallPool& pool = Required(BallPool::Instance(), "BallPool");
  if (ball != nullptr) {
    pool.ReleaseBall(*ball);
  } else {
    pool.ReleaseBall(object);
  }
}

ENGINE_REGISTER_COMPONENT(DestroyPointView) {}
