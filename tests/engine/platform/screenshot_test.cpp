// Runs the real executable off screen (SDL's offscreen driver, EGL on Mesa's software GL) and
// checks the picture it saves: the demo scene as a player would see it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "demo_layout.h"
#include "engine/core/scene.h"
#include "engine/input/screen.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "tests/support/picture.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::LoadPicture;
using testing_support::Near;
using testing_support::Picture;

constexpr int kWidth = 540;
constexpr int kHeight = 960;

// The layout the demo gives its title and its marker box, computed here with the engine's own
// UI layout and camera for the screen the executable opens.
struct ExpectedLayout {
  engine::ScreenRect title;
  engine::Vec3 marker;
};

ExpectedLayout Layout() {
  engine::Scene scene;
  scene.System<engine::Screen>().SetSize(kWidth, kHeight);
  engine::GameObject& canvas = scene.CreateGameObject("Canvas");
  canvas.AddComponent<engine::Canvas>();
  engine::GameObject& title = scene.CreateGameObject("Title", &canvas.transform());
  auto& rt = title.AddComponent<engine::RectTransform>();
  rt.SetAnchors(demo_layout::kTitleAnchor, demo_layout::kTitleAnchor);
  rt.pivot = {0.5f, 1.0f};
  rt.sizeDelta = demo_layout::kTitleSize;
  rt.SetAnchoredPosition(demo_layout::kTitlePosition);
  auto& text = title.AddComponent<engine::Text>();
  text.text = demo_layout::kTitle;
  text.fontSize = demo_layout::kTitleFontSize;
  text.alignment = engine::TextAnchor::UpperCenter;
  engine::GameObject& cam = scene.CreateGameObject("Camera");
  cam.transform().SetPosition(demo_layout::kCameraPosition);
  auto& camera = cam.AddComponent<engine::Camera>();
  camera.orthographicSize = demo_layout::kCameraSize;
  return {text.textBounds(), camera.WorldToScreenPoint(demo_layout::kMarkerPosition)};
}

struct AppRun {
  int status = -1;
  std::string log;
  Picture picture;
};

AppRun Screenshot(const testing_support::TempDir& dir, const std::string& environment, const std::string& flags) {
  const std::string png = (dir / "out.png").string();
  const std::string log = (dir / "log.txt").string();
  // In sanitizer builds: Mesa's driver, loaded and unloaded at run time, leaves a few hundred
  // bytes the leak checker cannot name; the engine's own leaks show in the in-process tests.
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=offscreen " + environment +
                              " '" + TUMBIX_EXECUTABLE +
                              "' --demo --screenshot '" + png + "' --frames 30 " + flags + " > '" + log + "' 2>&1";
  AppRun run;
  const int raw = std::system(command.c_str());
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.log = testing_support::ReadFile(log);
  run.picture = LoadPicture(png);
  return run;
}

void CheckPicture(const AppRun& run) {
  ASSERT_EQ(run.status, 0) << run.log;
  EXPECT_EQ(run.log.find("GL error"), std::string::npos) << run.log;
  EXPECT_EQ(run.log.find("[error]"), std::string::npos) << run.log;
  EXPECT_EQ(run.log.find("runtime error"), std::string::npos) << run.log;  // sanitizer builds
  const Picture& p = run.picture;
  ASSERT_EQ(p.width, kWidth);
  ASSERT_EQ(p.height, kHeight);  // portrait

  // Not blank: the background shows, but much else is drawn over it.
  size_t background = 0;
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) background += Near(p.At(x, y), demo_layout::kBackground, 3) ? 1 : 0;
  }
  const double share = static_cast<double>(background) / (p.width * p.height);
  EXPECT_GT(share, 0.2);
  EXPECT_LT(share, 0.8);

  // The title's glyphs are where the layout puts them, and nothing of its colour just outside.
  const ExpectedLayout layout = Layout();
  const engine::ScreenRect& t = layout.title;
  ASSERT_GT(t.width, 100.0f);
  ASSERT_GT(t.height, 30.0f);
  const auto textPixel = [&](int x, int y) { return Near(p.At(x, y), demo_layout::kTitleColor, 40); };
  int inside = 0, area = 0;
  for (int y = static_cast<int>(t.y); y < static_cast<int>(t.y + t.height); ++y) {
    for (int x = static_cast<int>(t.x); x < static_cast<int>(t.x + t.width); ++x) {
      inside += textPixel(x, y) ? 1 : 0;
      ++area;
    }
  }
  EXPECT_GT(inside, area / 6) << "title ink inside " << t.x << "," << t.y << " " << t.width << "x" << t.height;
  int outside = 0;
  for (int band = 4; band < 12; ++band) {
    for (int x = static_cast<int>(t.x) - 12; x < static_cast<int>(t.x + t.width) + 12; ++x) {
      outside += textPixel(x, static_cast<int>(t.y) - band) ? 1 : 0;
      outside += textPixel(x, static_cast<int>(t.y + t.height) + band) ? 1 : 0;
    }
    for (int y = static_cast<int>(t.y); y < static_cast<int>(t.y + t.height); ++y) {
      outside += textPixel(static_cast<int>(t.x) - band, y) ? 1 : 0;
      outside += textPixel(static_cast<int>(t.x + t.width) + band, y) ? 1 : 0;
    }
  }
  EXPECT_EQ(outside, 0);

  // The unlit marker box shows its exact colour where the camera puts it.
  const int mx = static_cast<int>(layout.marker.x), my = static_cast<int>(layout.marker.y);
  for (int dy = -4; dy <= 4; dy += 4) {
    for (int dx = -4; dx <= 4; dx += 4) {
      const uint8_t* px = p.At(mx + dx, my + dy);
      EXPECT_TRUE(Near(px, demo_layout::kMarkerColor, 2)) << int(px[0]) << "," << int(px[1]) << "," << int(px[2]);
    }
  }
}

TEST(Screenshot, DesktopGL33CoreDrawsTheDemoScene) {
  testing_support::TempDir dir;
  // Pretend the driver stops at 3.3: anything newer the renderer used would fail here.
  CheckPicture(Screenshot(dir, "MESA_GL_VERSION_OVERRIDE=3.3 MESA_GLSL_VERSION_OVERRIDE=330", ""));
}

TEST(Screenshot, OpenGLES30DrawsTheSameSceneThroughThePhoneShaders) {
  testing_support::TempDir dir;
  const AppRun run = Screenshot(dir, "MESA_GLES_VERSION_OVERRIDE=3.0", "--gles");
  EXPECT_NE(run.log.find("OpenGL ES 3.0"), std::string::npos) << run.log;
  CheckPicture(run);
}

TEST(Screenshot, AHeadlessScreenshotIsAUsageError) {
  testing_support::TempDir dir;
  const AppRun run = Screenshot(dir, "", "--headless");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.log.find("needs a GL context"), std::string::npos) << run.log;
}

}  // namespace
