/*
 * Feeds batches of bonus points into the score manager's ruby score one at a time and mirrors the
 * total in the HUD. AddRubyScoreForCountUp fills the pending count that the CountUpRubyScore
 * coroutine drains, and the wait flag tells the coroutine whether to count or to wait. Start the
 * coroutine before the first batch: it raises that flag on entry, so a batch added earlier sits
 * uncounted until another batch or a skip.
 */
#include "ui/score_count_up_controller.h"

#include "engine/assets/registry.h"
#include "base/required.h"
#include "game/score_manager.h"

namespace {

constexpr float kFirstBatchWaitSeconds = 4.0f;
constexpr float kNextBatchWaitSeconds = 2.0f;

ScoreManager& Score() { return Required(ScoreManager::Instance(), "ScoreManager"); }

}  // namespace

InGameUIView& ScoreCountUpController::view() const {
  return Required(inGameUIView.Get(), "ScoreCountUpController.inGameUIView");
}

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

void ScoreCountUpController::SetActiveRubyCounterSkip(bool active) { view().SetActiveSkipButton(active); }

bool ScoreCountUpController::IsSkipRubyCounter() const { return view().IsSkipRubyCount(); }

// With 1500 pending, points 1500 to 1492 pass without a frame wait and 1491 is shown.
bool ScoreCountUpController::IsDisplayStep(int pending) {
  if (pending >= 2000) return pending % 100 == 1;
  if (pending >= 1000) return pending % 10 == 1;
  if (pending >= 500) return pending % 2 == 1;
  return true;
}

void ScoreCountUpController::WriteTotal(int total) const {
  InGameUIView& hud = view();
  hud.SetRubyNum(total);
  hud.SetResultRubyNum(total);
}

engine::Task<void> ScoreCountUpController::CountUpRubyScore(RateEnum kind) {
  float waitTime = kFirstBatchWaitSeconds;
  isWaitRubyCount_ = true;
  while (rubyScore_ > 0 || isWaitRubyCount_) {
    // Everything is read afresh each pass: batches land between the frame waits.
    if (view().IsSkipRubyCount() && nowKind_ == kind) {
      // The skip holds off until the last expected tier has come, since returning earlier would
      // strand later batches. The whole pending count is added at once, so skipping loses no
      // points.
      ScoreManager& score = Score();
      score.SetRubyScore(score.RubyScore() + rubyScore_);
      WriteTotal(score.RubyScore());
      rubyScore_ = 0;
      isWaitRubyCount_ = false;
      co_return;
    }
    if (rubyScore_ >= 1 && !isWaitRubyCount_) {
      const int pending = rubyScore_;
      ScoreManager& score = Score();
      score.SetRubyScore(score.RubyScore() + 1);
      if (IsDisplayStep(pending)) {
        WriteTotal(score.RubyScore());
        co_await engine::NextFrame();
      }
      // Subtracts from the live count instead of storing pending - 1, so a batch added during the
      // frame wait survives.
      rubyScore_ -= 1;
    } else {
      waitTime -= time().deltaTime;
      if (waitTime <= 0.0f) co_return;
      co_await engine::NextFrame();
    }
    // Raising the flag again keeps the loop running at zero pending, where its condition would
    // otherwise end it.
    if (rubyScore_ <= 0 && !isWaitRubyCount_) {
      isWaitRubyCount_ = true;
      waitTime = kNextBatchWaitSeconds;
    }
  }
}

ENGINE_REGISTER_COMPONENT(ScoreCountUpController) { type.Field("inGameUIView", &ScoreCountUpController::inGameUIView); }
