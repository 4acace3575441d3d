// The executable in a real X window (Xvfb), clicked through the X server with xdotool: the whole
// way from the window system through SDL and the input module to a UI button.

#include <cstdlib>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

TEST(RealWindow, AClickOnTheDemoBarReachesItsButton) {
  if (std::system("command -v xvfb-run >/dev/null && command -v xdotool >/dev/null") != 0) {
    GTEST_SKIP() << "xvfb-run and xdotool come with scripts/setup";
  }
  // The bar sits at the bottom centre of the 540 x 960 window: 80 px above its lower edge.
  testing_support::TempDir dir;
  testing_support::WriteFile(dir / "click.sh",
                             "'" + std::string(TUMBIX_EXECUTABLE) + "' --demo --no-vsync 2>/dev/null & app=$!\n"
                             "wid=$(timeout 20 xdotool search --sync --onlyvisible --name Tumbix | head -n 1)\n"
                             "sleep 1; xdotool mousemove --window \"$wid\" 270 880; sleep 0.3; xdotool click 1; sleep 1\n"
                             "kill $app; wait $app; true\n");
  // xvfb-run -a looks for a free display from :99 on, and two that look at once can take the same
  // one (the screen picture tests start there too): this one starts its search elsewhere.
  const std::string display = std::to_string(200 + getpid() % 500);
  const std::string script = "env -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 timeout 60 xvfb-run -n " + display +
                             " -a -s '-noreset -screen 0 600x1000x24' sh '" + (dir / "click.sh").string() + "'";
  const testing_support::CommandResult run = testing_support::RunCommand(script);
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find(R"({"event":"demo_tap"})"), std::string::npos) << run.output;
}
