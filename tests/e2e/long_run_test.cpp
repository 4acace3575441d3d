// A long run of play in one process, as `tumbix --headless --autoplay --stages N` plays it: every
// stage ends with a result and nothing is logged as an error, and the scene holds the same
// number of objects at the start of a stage each time that stage comes round again (nothing of
// an earlier play is left behind). TUMBIX_LONG_RUN_STAGES sets N (30 by default; the issue's
// figure comes from a run of 300).

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "autoplay/autoplayer.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "game/game_report.h"
#include "game/game_session.h"
#include "tests/e2e/tumbix_run.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace {

int StagesToPlay() {
  const char* text = std::getenv("TUMBIX_LONG_RUN_STAGES");
  return text != nullptr && std::atoi(text) > 0 ? std::atoi(text) : 30;
}

TEST(LongRun, EveryStageEndsAndEachStartsWithTheSameObjectsEveryRound) {
  const int stages = StagesToPlay();
  engine::log::LogCapture errors(engine::log::Level::Warning);
  engine::Assets assets(e2e::ShippedAssets());
  testing_support::TempDir data;
  std::ostringstream out;
  GameReport report(out);
  GameSession session(assets, {data.path(), {}, &report});
  engine::Scene scene;
  session.BuildScene(scene);
  autoplay::Autoplayer player(scene, autoplay::AutoplayOptions{7, true});

  // The object count on the frame each stage started, by stage name, in order.
  std::map<std::string, std::vector<size_t>> countsAtStart;
  size_t linesSeen = 0;
  const int frameLimit = stages * 12000;
  int frame = 0;
  for (; frame < frameLimit && report.closedResults() < stages; ++frame) {
    scene.RunFrame(1.0f / 60.0f);
    const std::vector<std::string> lines = testing_support::SplitLines(out.str());
    for (; linesSeen < lines.size(); ++linesSeen) {
      const nlohmann::json line = nlohmann::json::parse(lines[linesSeen]);
      if (line.at("event") == "stage_started") countsAtStart[line.at("stage").get<std::string>()].push_back(scene.objectCount());
    }
  }
  ASSERT_EQ(report.closedResults(), stages) << "stopped after " << frame << " frames";
  EXPECT_TRUE(errors.lines().empty()) << errors.lines().front();
  for (const auto& [stage, counts] : countsAtStart) {
    std::printf("%s: %zu starts, objects at the first %zu, at the last %zu\n", stage.c_str(), counts.size(), counts.front(),
                counts.back());
    // The first round may still grow the pool of pieces; from the second on nothing may grow.
    for (size_t round = 2; round < counts.size(); ++round) {
      EXPECT_EQ(counts[round], counts[1]) << stage << " in round " << round + 1;
    }
  }
  RecordProperty("stages", stages);
  RecordProperty("frames", frame);
}

}  // namespace
