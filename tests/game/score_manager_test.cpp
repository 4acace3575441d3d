/*
 * Checks the score component alone in an empty scene: every value starts at zero, and Initialize
 * resets the per-stage counters while the best score and level carry over to the next stage.
 */
#include "game/score_manager.h"

#include <gtest/gtest.h>

#include "engine/core/scene.h"

namespace {

TEST(ScoreManagerTest, StartsAtZeroAndInitializeClearsOnlyTheStageCounters) {
  engine::Scene scene;
  ScoreManager& score = scene.CreateGameObject("Score").AddComponent<ScoreManager>();
  EXPECT_EQ(score.TumbixScore(), 0);
  EXPECT_EQ(score.TumbixDenom(), 0);
  EXPECT_EQ(score.RubyScore(), 0);
  EXPECT_EQ(score.RubyDenom(), 0);
  EXPECT_EQ(score.BestRubyScore(), 0);
  EXPECT_EQ(score.StageLv(), 0);

  // Every value is made nonzero first, so a counter that Initialize misses would show.
  score.SetTumbixScore(12);
  score.SetTumbixDenom(50);
  score.SetRubyScore(-3);
  score.SetRubyDenom(7);
  score.SetBestRubyScore(120);
  score.SetStageLv(4);
  score.Initialize();

  EXPECT_EQ(score.TumbixScore(), 0);
  EXPECT_EQ(score.TumbixDenom(), 0);
  EXPECT_EQ(score.RubyScore(), 0);
  EXPECT_EQ(score.RubyDenom(), 0);
  EXPECT_EQ(score.BestRubyScore(), 120);
  EXPECT_EQ(score.StageLv(), 4);
  EXPECT_EQ(ScoreManager::Instance(), &score);
}

}  // namespace
