#include "course/generater_view.h"

#include "base/required.h"
#include "bottle/in_game_manager.h"
#include "course/ball.h"
#include "course/ball_pool.h"
#include "engine/assets/registry.h"
#include "engine/core/transform.h"
#include "engine/task/scheduler.h"
#include "game/stage_setting.h"

engine::Task<void> GeneraterView::GenerateBall() {
  int dropped = 0;
  // The stage's count is read anew at every test, as the setting may change while dropping.
  auto remaining = [&] { return dropped < Required(StageSetting::Instance(), "StageSetting").startTumbixNum; };
  while (remaining()) {
    for (size_t i = 0; i < dropVectors.size() && remaining(); ++i) {
      // A forced hand-out: always a normal piece, though it still advances the ruby cadence.
      Ball* ball = Required(BallPool::Instance(), "BallPool").GetBall(transform().position() - dropVectors[i], false, true);
      if (ball != nullptr) {
        ball->ResetFlag();
        Required(InGameManager::Instance(), "InGameManager").IncreaseTumbix();
      }
      co_await engine::Delay(durationMilSec);
      ++dropped;
    }
  }
}

ENGINE_REGISTER_COMPONENT(GeneraterView) { type.Field("durationMilSec", &GeneraterView::durationMilSec); }
