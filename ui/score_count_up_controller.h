#pragma once
// Moves the squirt-out's bonus rubies into the stage's ruby score. Each tier the squirt reaches
// adds a batch of pending points; the counting routine takes them one by one, paced by frames
// (the more are pending, the more pass per frame), writes the running total into the HUD's ruby
// counters, waits a while for further batches, and ends early on the HUD's skip once the last
// expected tier has come.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/task/task.h"
#include "base/rate_enum.h"
#include "ui/in_game_ui_view.h"

class ScoreCountUpController : public engine::Component {
 public:
  engine::Ref<InGameUIView> inGameUIView;

  // Nothing pending, not waiting, no tier yet: the state the result phase starts from.
  void Initialize();
  // Counts the pending points into the ruby score until nothing more comes (4 s for the first
  // batch, 2 s for each further one) or the skip ends it. `kind` is the highest tier the squirt
  // is expected to reach. The first pass runs inside the call.
  engine::Task<void> CountUpRubyScore(RateEnum kind);
  // A batch of bonus points from the tier `kind`; may come while the routine waits for a frame.
  void AddRubyScoreForCountUp(int score, RateEnum kind);
  // The HUD's skip button, shown around the squirt-out.
  void SetActiveRubyCounterSkip(bool active);
  bool IsSkipRubyCounter() const;

  int rubyScore() const { return rubyScore_; }
  bool isWaitRubyCount() const { return isWaitRubyCount_; }
  RateEnum nowKind() const { return nowKind_; }

  // Whether the total is written (and a frame waited) when `pending` points are left before the
  // next one is taken: every 100th point above 2000, every 10th above 1000, every 2nd above 500,
  // every one below.
  static bool IsDisplayStep(int pending);

 private:
  InGameUIView& view() const;
  // The score manager's ruby score into the ruby counter and the result ruby counter.
  void WriteTotal(int total) const;

  int rubyScore_ = 0;  // pending: added by tiers, not yet in the ruby score
  bool isWaitRubyCount_ = false;
  RateEnum nowKind_ = RateEnum::NONE;
};
