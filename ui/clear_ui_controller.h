#pragma once
// The clear screen's handle and its sequence: level and running total, the stage's ruby score
// counted up from 0 (paced by frames, cut short by the score-skip button), the new total, the
// ranking list's roll and scroll, and last the button that leads to the next stage.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/task/task.h"
#include "ui/clear_ui_view.h"
#include "ui/world_rank_list_controller.h"

class ClearUIController : public engine::Component {
 public:
  engine::Ref<ClearUIView> clearView;
  engine::Ref<WorldRankListController> worldRankListController;

  // Shows or hides the clear screen's object.
  void DispClearUI(bool active);
  // The clear sequence; its first steps run inside the call, the task ends with the next-stage
  // button shown.
  engine::Task<void> StartDispClearUI();
  // The stage's ruby score on the score label from 0 up: by 10 a frame while more than 1000 are
  // left, by 2 while more than 500, then by 1. The score-skip shows the total at the next step.
  engine::Task<void> CountUpRubyScore();
  void SetRubyScore(int score);
  void SetStageLv(int level);
  // The score-skip button: the count-up shows its total at its next step.
  void ScoreSkip() { isTapScoreSkip_ = true; }
  // The ranking list's content position, which the next-stage step saves.
  float GetWorldRankingContentPos() const;

  bool isTapScoreSkip() const { return isTapScoreSkip_; }

 private:
  ClearUIView& view() const;
  WorldRankListController& rankList() const;

  bool isTapScoreSkip_ = false;
};
