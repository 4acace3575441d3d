#pragma once
// The clear screen's handle: shows and hides it and tells where the ranking list stands, which
// the next-stage step saves.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "ui/clear_ui_view.h"
#include "ui/world_rank_list_controller.h"

class ClearUIController : public engine::Component {
 public:
  engine::Ref<ClearUIView> clearView;
  engine::Ref<WorldRankListController> worldRankListController;

  // Shows or hides the clear screen's object.
  void DispClearUI(bool active);
  // The score-skip button: the count-up shows its total at its next step.
  void ScoreSkip() { isTapScoreSkip_ = true; }
  // The ranking list's content position.
  float GetWorldRankingContentPos() const;

  bool isTapScoreSkip() const { return isTapScoreSkip_; }

 private:
  bool isTapScoreSkip_ = false;
};
