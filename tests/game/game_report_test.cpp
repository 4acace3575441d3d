// The executable's report: the result line's fields in order, frames counted from the load, one
// result per load, and a result closed only when the next load begins.

#include <sstream>

#include <gtest/gtest.h>

#include "game/game_report.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(GameReport, OneResultPerLoadCountedFromItsFrameAndClosedByTheNextLoad) {
  std::ostringstream out;
  GameReport report(out);
  report.StageLoading(100);
  report.StageStarted(3, "Stage3");
  StageResultLine line{3, "Stage3", StageResultKind::Fail, 12, 20, 1, 40};
  report.StageResult(line, 700);
  line.result = StageResultKind::Clear;
  report.StageResult(line, 710);  // a second end of the same play is not a second result
  EXPECT_EQ(report.results(), 1);
  EXPECT_EQ(report.closedResults(), 0) << "its screen is still shown";
  report.StageLoading(760);
  EXPECT_EQ(report.closedResults(), 1);
  report.StageLoading(900);  // a load without a result in between closes nothing
  EXPECT_EQ(report.closedResults(), 1);

  EXPECT_EQ(testing_support::SplitLines(out.str()),
            (std::vector<std::string>{
                R"({"event":"stage_started","level":3,"stage":"Stage3"})",
                R"({"event":"stage_result","level":3,"stage":"Stage3","result":"fail","tumbixScore":12,"tumbixDenom":20,"rubyScore":1,"bestScore":40,"frames":600})"}));
}

}  // namespace
