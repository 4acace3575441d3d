// The same stage played headless at 30, 60 and 144 frames per second (physics always in steps
// of 1/60 s) ends the same way. The counts may differ: the piece multiplication is paced by
// frames on purpose, and so are the built-in player's waits before a cut.

#include <string>

#include <gtest/gtest.h>

#include "tests/e2e/tumbix_run.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(FrameRate, AStageEndsTheSameAtThirtySixtyAndAHundredFortyFourFramesASecond) {
  for (const char* stage : {"stage1", "stage5", "stage8"}) {
    std::string results;
    for (int rate : {30, 60, 144}) {
      testing_support::TempDir data;
      const e2e::TumbixRun run = e2e::RunTumbix("--headless --autoplay --seed 1 --stages 1 --frame-rate " + std::to_string(rate) +
                                                " --stage-file " + (e2e::ShippedAssets() / "stages" / (std::string(stage) + ".json")).string() +
                                                " --data-dir " + data.path().string());
      ASSERT_EQ(run.status, 0) << stage << " at " << rate;
      const std::vector<nlohmann::json> lines = run.Events("stage_result");
      ASSERT_EQ(lines.size(), 1u) << run.output;
      EXPECT_EQ(lines[0].at("result"), "clear") << stage << " at " << rate << " frames a second: " << lines[0].dump();
      results += " " + std::to_string(rate) + ":" + std::to_string(lines[0].at("tumbixScore").get<int>());
    }
    RecordProperty(stage, results);
  }
}

}  // namespace
