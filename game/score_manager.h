#pragma once
// The counters of the stage in play and the player's running ruby total. Lives in the scene,
// outside the stage templates, so the total and the level survive the replacement of a stage.
// A plain holder: the counting rules belong to the components that change the counters.

#include "base/scene_singleton.h"

class ScoreManager : public SceneSingleton<ScoreManager> {
 public:
  // Normal pieces of this stage created minus those lost; the count that must reach the target.
  int TumbixScore() const { return tumbixScore_; }
  void SetTumbixScore(int value) { tumbixScore_ = value; }
  // Pieces needed to clear the stage.
  int TumbixDenom() const { return tumbixDenom_; }
  void SetTumbixDenom(int value) { tumbixDenom_ = value; }
  // Rubies earned in this stage.
  int RubyScore() const { return rubyScore_; }
  void SetRubyScore(int value) { rubyScore_ = value; }
  // The stage's ruby target.
  int RubyDenom() const { return rubyDenom_; }
  void SetRubyDenom(int value) { rubyDenom_ = value; }
  // Rubies over all cleared stages; saved by the next-stage step.
  int BestRubyScore() const { return bestRubyScore_; }
  void SetBestRubyScore(int value) { bestRubyScore_ = value; }
  // The level shown to the player: the stage number + 1.
  int StageLv() const { return stageLv_; }
  void SetStageLv(int value) { stageLv_ = value; }

  // Clears the four stage counters; the ruby total and the level stay.
  void Initialize();

 private:
  int tumbixScore_ = 0;
  int tumbixDenom_ = 0;
  int rubyScore_ = 0;
  int rubyDenom_ = 0;
  int bestRubyScore_ = 0;
  int stageLv_ = 0;
};
