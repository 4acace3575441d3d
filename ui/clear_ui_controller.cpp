/*
 * Runs the clear screen as one coroutine: it puts out the old total, counts the stage's rubies up,
 * shows the new total, lets the ranking list roll and only then offers the next-stage button. The
 * scores come from ScoreManager and the labels and buttons are reached through the view. The skip
 * button shares nothing with the coroutine but isTapScoreSkip_, which the count-up polls.
 */
#include "ui/clear_ui_controller.h"

#include "engine/assets/registry.h"
#include "engine/core/game_object.h"
#include "base/required.h"
#include "game/score_manager.h"

namespace {

constexpr int kAfterCountMilSec = 1000;
constexpr int kBeforeNextButtonMilSec = 500;

ScoreManager& Score() { return Required(ScoreManager::Instance(), "ScoreManager"); }

// Whether the count-up waits for a frame after writing, with `left` points still to go and
// `count` the next value: every 10th value above 1000 left, every 2nd above 500, each below.
bool IsFrameStep(int count, int left) {
  // `count` is already the next value here, so a remainder of 1 means a round value was just
  // written. With 1200 points the label rests on 0, 10, 20 up to 200, then on 202, 204 up to 700,
  // then on each value.
  if (left >= 1000) return count % 10 == 1;
  if (left >= 500) return count % 2 == 1;
  return true;
}

}  // namespace

ClearUIView& ClearUIController::view() const { return Required(clearView.Get(), "ClearUIController.clearView"); }

WorldRankListController& ClearUIController::rankList() const {
  return Required(worldRankListController.Get(), "ClearUIController.worldRankListController");
}

void ClearUIController::DispClearUI(bool active) { view().gameObject().SetActive(active); }

void ClearUIController::SetRubyScore(int score) { view().SetScore(score); }

void ClearUIController::SetStageLv(int level) { view().SetLevel(level); }

float ClearUIController::GetWorldRankingContentPos() const { return rankList().GetNowContetnPosY(); }

engine::Task<void> ClearUIController::StartDispClearUI() {
  ClearUIView& screen = view();
  ScoreManager& score = Score();
  // Cleared before the count starts, or a skip from the previous stage would end this one at once.
  isTapScoreSkip_ = false;
  screen.SetActivenoThanksButton(false);
  screen.SetActiveScoreSkipButton(false);
  screen.SetAllKeyMark(false);

  SetStageLv(score.StageLv());
  screen.SetBestScore(score.BestRubyScore());
  // The sum is stored before the first wait, while the label keeps the old total until the count
  // is over: with 300 before and 40 rubies it reads 300 and 340 is stored. Each run adds the score
  // again, so run the sequence once per stage.
  score.SetBestRubyScore(score.BestRubyScore() + score.RubyScore());

  screen.SetActiveScoreSkipButton(true);
  co_await CountUpRubyScore();
  // The view is fetched again after a wait, because a reference held over frames would dangle if
  // the object were destroyed meanwhile.
  view().SetActiveScoreSkipButton(false);
  co_await engine::Delay(kAfterCountMilSec);

  view().SetBestScore(Score().BestRubyScore());
  WorldRankListController& list = rankList();
  list.RollingRanking();
  co_await list.WaitRollIsEnd();

  co_await engine::Delay(kBeforeNextButtonMilSec);
  view().SetActivenoThanksButton(true);
}

engine::Task<void> ClearUIController::CountUpRubyScore() {
  // Read once, so the target stays fixed during the count. A score of 0 still writes 0 and waits
  // one frame.
  const int maxCount = Score().RubyScore();
  int count = 0;
  while (count <= maxCount) {
    if (isTapScoreSkip_) {
      SetRubyScore(maxCount);
      co_return;
    }
    SetRubyScore(count);
    ++count;
    if (IsFrameStep(count, maxCount - count)) co_await engine::NextFrame();
  }
}

ENGINE_REGISTER_COMPONENT(ClearUIController) {
  type.Field("clearView", &ClearUIController::clearView)
      .Field("worldRankListController", &ClearUIController::worldRankListController);
}
