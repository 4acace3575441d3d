// The game in a real X window (Xvfb) is hidden and shown again (unmapped and mapped, as a
// minimised window is) and loses and regains the focus while it loads its first stage: each
// pauses it and each resume connects attribution again, and then the load goes on where it was
// and the built-in player starts play. That a pause commits what is pending is shown by the
// store's own test (PrefsCommitter.CommitsAtFrameEndAndOnPause).

#include <cstdlib>
#include <string>

#include <spdlog/fmt/fmt.h>
#include <gtest/gtest.h>

#include "tests/e2e/tumbix_run.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace {

size_t Count(const std::string& text, const std::string& what) {
  size_t count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

TEST(WindowPause, HidingAndFocusLossPauseTheGameAndPlayGoesOnAfterwards) {
  if (std::system("command -v xvfb-run >/dev/null && command -v xdotool >/dev/null && command -v xwininfo >/dev/null") != 0) {
    GTEST_SKIP() << "xvfb-run, xdotool and xwininfo come with scripts/setup";
  }
  testing_support::TempDir dir;
  const std::string log = (dir / "log.txt").string();
  // The GL driver and D-Bus leave allocations at exit that the leak checker of a sanitizer build
  // would report (the game's own leaks are checked headless). Waits for a count of a line in the
  // log (at most $3 tenths of a second), then the next step.
  testing_support::WriteFile(
      dir / "pause.sh",
      fmt::format("wait_for() {{ i=0; until [ \"$(grep -c \"$1\" '{2}')\" -ge \"$2\" ] || [ $i -ge ${{3:-100}} ]; do sleep 0.1; i=$((i+1)); done; }}\n"
                  "ASAN_OPTIONS=detect_leaks=0 '{0}' --no-vsync --verbose --autoplay --seed 1 --data-dir '{1}' --stage-file '{3}' >'{4}' 2>'{2}' & app=$!\n"
                  "wid=$(timeout 20 xdotool search --sync --onlyvisible --name Tumbix | head -n 1)\n"
                  "root=$(xwininfo -root | sed -n 's/.*Window id: \\(0x[0-9a-f]*\\).*/\\1/p')\n"
                  "wait_for 'attribution: connect' 1\n"
                  "xdotool windowunmap --sync \"$wid\"; wait_for 'application paused' 1; sleep 1\n"
                  "xdotool windowmap --sync \"$wid\"; wait_for 'application resumed' 1\n"
                  "xdotool windowfocus --sync \"$wid\"; sleep 0.5\n"
                  "xdotool windowfocus \"$root\"; wait_for 'application paused' 2; sleep 1\n"
                  "xdotool windowfocus \"$wid\"; wait_for 'application resumed' 2\n"
                  "wait_for GameStart 1 600; kill -TERM $app; wait $app; echo \"status $?\" >>'{2}'\n",
                  TUMBIX_EXECUTABLE, (dir / "data").string(), log, e2e::Fixture("held_back.json"), (dir / "out.jsonl").string()));
  const std::string script = "env -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 timeout 150 xvfb-run -a -s '-screen 0 600x1000x24' sh '" +
                             (dir / "pause.sh").string() + "'";
  testing_support::RunCommand(script);
  const std::string errors = testing_support::ReadFile(log);
  const std::string out = testing_support::ReadFile(dir / "out.jsonl");
  ASSERT_NE(errors.find("status 0"), std::string::npos) << errors;
  EXPECT_EQ(Count(errors, "application paused"), 2u) << errors;
  EXPECT_EQ(Count(errors, "application resumed"), 2u) << errors;
  // Connected at start and on each resume.
  EXPECT_EQ(Count(testing_support::ReadFile(dir / "data/events.jsonl"), R"({"event":"attribution_connect"})"), 3u);
  // The same load went on (the stage started once) and play began after the last resume.
  EXPECT_EQ(Count(out, R"("event":"stage_started")"), 1u) << out;
  EXPECT_GT(errors.find("GameStart"), errors.rfind("application resumed")) << errors;
  EXPECT_NE(errors.find("GameStart"), std::string::npos) << errors;
  EXPECT_EQ(errors.find("[error]"), std::string::npos) << errors;
}

}  // namespace
