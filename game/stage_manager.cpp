/*
 * Prepares a stage in two steps: Initialize resets what the stage uses, then StartInGame copies
 * the targets from StageSetting and has the starting pieces generated.
 */
#include "game/stage_manager.h"

#include "course/ball_pool.h"
#include "engine/assets/registry.h"
#include "base/required.h"
#include "game/score_manager.h"
#include "game/stage_setting.h"

void StageManager::Initialize() {
  Required(gimmickInitController.Get(), "StageManager.gimmickInitController").Initialize();
  Required(ScoreManager::Instance(), "ScoreManager").Initialize();
  Required(BallPool::Instance(), "BallPool").Initialize();
}

engine::Task<void> StageManager::StartInGame() {
  ScoreManager& score = Required(ScoreManager::Instance(), "ScoreManager");
  const StageSetting& setting = Required(StageSetting::Instance(), "StageSetting");
  // ScoreManager::Initialize zeroes both targets, so they have to be set after this class's
  // Initialize has run, not before.
  score.SetTumbixDenom(setting.tumbixScoreDenom);
  score.SetRubyDenom(setting.rubyScoreDenom);
  // This task ends only when GenerateBall does, which keeps the awaiting LoadStage from fading in
  // earlier.
  co_await Required(generaterView.Get(), "StageManager.generaterView").GenerateBall();
}

ENGINE_REGISTER_COMPONENT(StageManager) {
  type.Field("gimmickInitController", &StageManager::gimmickInitController)
      .Field("generaterView", &StageManager::generaterView);
}
