#include "ui/score_count_up_controller.h"

#include "engine/assets/registry.h"

void ScoreCountUpController::Initialize() {
  rubyScore_ = 0;
  isWaitRubyCount_ = false;
  nowKind_ = RateEnum::NONE;
}

void ScoreCountUpController::AddRubyScoreForCountUp(int score, RateEnum kind) {
  rubyScore_ += score;
  isWaitRubyCount_ = false;
  nowKind_ = kind;
}

ENGINE_REGISTER_COMPONENT(ScoreCountUpController) { type.Field("inGameUIView", &ScoreCountUpController::inGameUIView); }
