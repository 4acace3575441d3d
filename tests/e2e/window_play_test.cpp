// The game in a real X window (Xvfb), played with the real mouse through xdotool: a click on the
// start screen's panel starts play on stage 1 and a click on a rope joint cuts that rope. The
// points are found in a headless copy of the same start (same stage, same fresh progress, same
// 540 x 960 screen), where the game is at its start screen with everything where the window
// shows it.

#include <cstdlib>
#include <optional>
#include <string>

#include <unistd.h>

#include <spdlog/fmt/fmt.h>
#include <gtest/gtest.h>

#include "autoplay/screen_view.h"
#include "course/joint_view.h"
#include "course/rope_parent_controller.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "game/game_session.h"
#include "game/tumbix_game_manager.h"
#include "tests/e2e/tumbix_run.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace {

struct StartPoints {
  engine::Vec2 start;  // on the start screen's panel, clear of buttons and joints
  engine::Vec2 joint;  // on a joint of the first rope
  std::string rope;    // the rope's object path
};

// The points of the stage the game starts on (or of `stageFile`); empty when it has no rope.
std::optional<StartPoints> FindStartPoints(const std::string& stageFile) {
  engine::Assets assets(e2e::ShippedAssets());
  testing_support::TempDir data;
  GameSession session(assets, {data.path(), stageFile});
  engine::Scene scene;
  session.BuildScene(scene);
  TumbixGameManager& game = *scene.FindObjectOfType<TumbixGameManager>();
  if (!scene.RunUntil([&] { return game.status() == GameStatusEnum::StartUI; }, 3000)) return std::nullopt;
  autoplay::ScreenView view(scene);
  const std::vector<engine::Vec2> panel = view.PanelPoints(6, 12);
  if (panel.empty()) return std::nullopt;
  for (RopeParentController* rope : scene.FindObjectsOfType<RopeParentController>()) {
    if (rope->parentAllObj == nullptr) continue;
    for (engine::Transform* child : rope->parentAllObj->transform().children()) {
      const JointView* joint = child->gameObject().GetComponent<JointView>();
      if (joint == nullptr) continue;
      if (const std::optional<engine::Vec2> point = view.JointPoint(*joint)) return StartPoints{panel[panel.size() / 2], *point, rope->gameObject().path()};
    }
  }
  return std::nullopt;
}

TEST(WindowPlay, AMouseClickStartsPlayAndAnotherCutsARopeOnStageOne) {
  if (std::system("command -v xvfb-run >/dev/null && command -v xdotool >/dev/null") != 0) {
    GTEST_SKIP() << "xvfb-run and xdotool come with scripts/setup";
  }
  std::string stageFile;  // stage 1 of the scene
  std::optional<StartPoints> points = FindStartPoints(stageFile);
  if (!points) {
    // Stage 1 has no rope to cut: the fixture whose rope holds the pieces back stands in.
    stageFile = e2e::Fixture("held_back.json");
    points = FindStartPoints(stageFile);
    RecordProperty("stage", "held_back fixture (stage 1 has no rope)");
  }
  ASSERT_TRUE(points) << "no rope joint on screen at the start";

  testing_support::TempDir dir;
  const std::string exe = TUMBIX_EXECUTABLE;
  const std::string stageOption = stageFile.empty() ? std::string() : " --stage-file '" + stageFile + "'";
  // Clicks at the start point until play has begun, then at the joint until the rope is cut;
  // the debug log tells each step (shown with --verbose where the build has it).
  testing_support::WriteFile(
      dir / "play.sh",
      fmt::format("exe='{0}'; verbose=$(\"$exe\" --help 2>&1 | grep -q -- --verbose && echo --verbose)\n"
                  "\"$exe\" --no-vsync $verbose --data-dir '{1}'{2} >/dev/null 2>'{3}' & app=$!\n"
                  "wid=$(timeout 20 xdotool search --sync --onlyvisible --name Tumbix | head -n 1)\n"
                  "i=0; until grep -q GameStart '{3}' || [ $i -ge 120 ]; do\n"
                  "  xdotool mousemove --window \"$wid\" {4} {5} click 1; sleep 0.5; i=$((i+1)); done\n"
                  "i=0; until grep -q 'cut at joint' '{3}' || [ $i -ge 20 ]; do\n"
                  "  xdotool mousemove --window \"$wid\" {6} {7} click 1; sleep 0.5; i=$((i+1)); done\n"
                  "kill $app; wait $app; cat '{3}'\n",
                  exe, (dir / "data").string(), stageOption, (dir / "log.txt").string(), static_cast<int>(points->start.x),
                  static_cast<int>(points->start.y), static_cast<int>(points->joint.x), static_cast<int>(points->joint.y)));
  // xvfb-run -a takes the first free display from its start, and two runs that look at once can
  // take the same one: this one starts where neither the screen picture tests (:99) nor the
  // demo's window test (:200 to :699) look.
  const std::string display = std::to_string(700 + getpid() % 200);
  const std::string script = "env -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 timeout 120 xvfb-run -n " + display +
                             " -a -s '-noreset -screen 0 600x1000x24' sh '" + (dir / "play.sh").string() + "'";
  const testing_support::CommandResult run = testing_support::RunCommand(script);
  const size_t started = run.output.find("GameStart");
  const size_t cut = run.output.find(points->rope + " cut at joint");
  ASSERT_NE(started, std::string::npos) << "the click on the start screen did not start play\n" << run.output;
  ASSERT_NE(cut, std::string::npos) << "the click on " << points->rope << " did not cut it\n" << run.output;
  EXPECT_LT(started, cut) << "play began before the cut";
}

}  // namespace
