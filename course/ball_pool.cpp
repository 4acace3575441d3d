#include "course/ball_pool.h"

#include <algorithm>

#include "engine/assets/instantiate.h"
#include "engine/assets/registry.h"
#include "engine/core/scene.h"
#include "base/required.h"

void BallPool::Initialize() {
  if (InitialCount > 0 && !ballTemplate) throw MissingReferenceError("BallPool.ballTemplate is not set");
  std::vector<engine::Ref<engine::GameObject>> balls;
  balls.reserve(static_cast<size_t>(std::max(InitialCount, 0)));
  for (int i = 0; i < InitialCount; ++i) {
    engine::GameObject& ball = engine::Instantiate(scene(), ballTemplate, engine::Vec3(0.0f), engine::IdentityRotation());
    ball.SetActive(false);
    balls.emplace_back(&ball);
  }
  pooledBalls_ = std::move(balls);
}

bool BallPool::IsBallAllRelease() const {
  return std::none_of(pooledBalls_.begin(), pooledBalls_.end(), [](const engine::Ref<engine::GameObject>& ball) {
    return ball != nullptr && ball->activeSelf();
  });
}

ENGINE_REGISTER_COMPONENT(BallPool) {
  type.Field("ballTemplate", &BallPool::ballTemplate)
      .Field("InitialCount", &BallPool::InitialCount)
      .Field("rubyRate", &BallPool::rubyRate);
}
