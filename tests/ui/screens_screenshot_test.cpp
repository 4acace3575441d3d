// The start screen, the HUD in play, the fail screen and the clear screen after a clear, drawn by the real renderer
// from the shipped scene and saved as PNGs (in <build>/screenshots), then checked: each label's
// glyphs and each button's face are where the scene's layout puts them.
//
// The drawing runs in a process of its own (this test program again, with only the drawing test
// enabled): under Xvfb when it is installed, else SDL's offscreen driver, as the engine's
// screenshot test does. Mesa's driver is then loaded and unloaded there, away from the leak
// checker of sanitizer builds.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bottle/in_game_manager.h"
#include "course/ball_pool.h"
#include "engine/assets/assets.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/input/screen.h"
#include "engine/platform/application.h"
#include "engine/prefs/memory_prefs.h"
#include "engine/services/recording_services.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/score_manager.h"
#include "game/tumbix_game_manager.h"
#include "tests/game/game_test_scene.h"
#include "tests/support/picture.h"
#include "tests/support/process.h"
#include "ui/clear_ui_controller.h"
#include "ui/fail_ui_controller.h"
#include "ui/game_ui_manager.h"
#include "ui/in_game_ui_controller.h"
#include "ui/world_rank_list_controller.h"

namespace {

using testing_support::LoadPicture;
using testing_support::Near;
using testing_support::Picture;

constexpr int kWidth = 540;
constexpr int kHeight = 960;
constexpr const char* kOutputVariable = "TUMBIX_SCREENSHOT_DIR";

// The shipped scene with a fresh device's progress, run headless to the start screen.
class ShippedGame {
 public:
  ShippedGame() : assets_(std::string(TUMBIX_SOURCE_DIR) + "/assets") {
    GameEnvironment::Install(game_test::TestEnvironment(prefs_, services_));
    scene_ = std::make_unique<engine::Scene>();
    scene_->System<engine::Screen>().SetSize(kWidth, kHeight);
    assets_.LoadScene(*scene_, "scene");
  }
  ~ShippedGame() {
    scene_.reset();
    GameEnvironment::Uninstall();
  }

  engine::Scene& scene() { return *scene_; }
  engine::GameObject& Object(const std::string& path) {
    engine::GameObject* object = scene_->Find(path);
    if (object == nullptr) throw std::runtime_error("no object " + path);
    return *object;
  }
  TumbixGameManager& manager() { return *Object("GameManager").GetComponent<TumbixGameManager>(); }
  ScoreManager& score() { return *Object("GameManager").GetComponent<ScoreManager>(); }
  GameUIManager& ui() { return *Object("Canvas").GetComponent<GameUIManager>(); }

  bool RunUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames && !done(); ++i) scene_->RunFrame(1.0f / 60.0f);
    return done();
  }

  // Draws two frames in a window of its own and saves the last one.
  void Capture(const std::filesystem::path& file) {
    engine::ApplicationConfig config;
    config.width = kWidth;
    config.height = kHeight;
    config.vsync = false;
    config.fixedDeltaTime = 1.0f / 60.0f;
    config.frameLimit = 2;
    config.screenshotPath = file.string();
    engine::Application app(config);
    ASSERT_EQ(app.Run(*scene_), 0) << "the screenshot was not written";
  }

 private:
  engine::Assets assets_;
  engine::MemoryPrefs prefs_;
  engine::RecordingServices services_;
  std::unique_ptr<engine::Scene> scene_;
};

// Checks a saved picture against the layout of the scene that drew it.
class PictureCheck {
 public:
  PictureCheck(ShippedGame& game, const std::filesystem::path& file) : game_(game), picture_(LoadPicture(file)), file_(file) {
    EXPECT_EQ(picture_.width, kWidth) << file_;
    EXPECT_EQ(picture_.height, kHeight) << file_;
  }

  // The label shows `text` and its glyphs are drawn inside its bounds, in its colour.
  void Label(const std::string& path, const std::string& text) { Label(*game_.Object(path).GetComponent<engine::Text>(), path, text); }
  void Label(const engine::Text& label, const std::string& path, const std::string& text) {
    if (!ok()) return;
    EXPECT_EQ(label.text, text) << path;
    const engine::ScreenRect r = label.textBounds();
    ASSERT_GT(r.width * r.height, 20.0f) << path << " is not laid out";
    int ink = 0, area = 0;
    ForEachPixel(r, [&](const uint8_t* p) {
      ink += Near(p, label.color, 48) ? 1 : 0;
      ++area;
    });
    EXPECT_GT(ink, area / 8) << file_.filename() << ": " << path << " \"" << text << "\": " << ink << " of " << area
                             << " pixels in its colour at " << r.x << "," << r.y << " " << r.width << "x" << r.height;
  }

  // The button's face shows its colour around its label.
  void ButtonFace(const std::string& path) {
    if (!ok()) return;
    engine::GameObject& object = game_.Object(path);
    ASSERT_NE(object.GetComponent<engine::Button>(), nullptr) << path;
    EXPECT_EQ(object.tag(), "UITapable") << path;
    const engine::Color face = object.GetComponent<engine::Image>()->color;
    const engine::ScreenRect r = object.GetComponent<engine::RectTransform>()->screenRect();
    ASSERT_GT(r.width * r.height, 100.0f) << path << " is not laid out";
    // A ring of points just inside the edge, clear of the centred label.
    int hits = 0, points = 0;
    for (float f = 0.1f; f < 0.95f; f += 0.1f) {
      for (const auto& [u, v] : {std::pair{f, 0.08f}, std::pair{f, 0.92f}, std::pair{0.04f, f}, std::pair{0.96f, f}}) {
        hits += Near(picture_.At(static_cast<int>(r.x + u * r.width), static_cast<int>(r.y + v * r.height)), face, 10) ? 1 : 0;
        ++points;
      }
    }
    EXPECT_GE(hits, points * 9 / 10) << file_.filename() << ": " << path << " face at " << r.x << "," << r.y << " " << r.width
                                     << "x" << r.height;
  }

  // An icon's picture: its middle shows the sprite's middle pixel.
  void Icon(const std::string& path) {
    if (!ok()) return;
    const engine::Image& image = *game_.Object(path).GetComponent<engine::Image>();
    ASSERT_NE(image.sprite, nullptr) << path;
    const engine::TextureData& t = image.sprite->texture;
    const uint8_t* mid = &t.pixels[(static_cast<size_t>(t.height / 2) * t.width + t.width / 2) * 4];
    const engine::Color want{mid[0] / 255.0f, mid[1] / 255.0f, mid[2] / 255.0f, 1.0f};
    const engine::ScreenRect r = game_.Object(path).GetComponent<engine::RectTransform>()->screenRect();
    EXPECT_TRUE(Near(picture_.At(static_cast<int>(r.x + r.width / 2), static_cast<int>(r.y + r.height / 2)), want, 12))
        << file_.filename() << ": " << path;
  }

 private:
  bool ok() const { return picture_.width == kWidth && picture_.height == kHeight; }
  template <class F>
  void ForEachPixel(const engine::ScreenRect& r, F&& f) const {
    for (int y = std::max(0, static_cast<int>(r.y)); y < std::min(kHeight, static_cast<int>(r.y + r.height)); ++y) {
      for (int x = std::max(0, static_cast<int>(r.x)); x < std::min(kWidth, static_cast<int>(r.x + r.width)); ++x) f(picture_.At(x, y));
    }
  }

  ShippedGame& game_;
  Picture picture_;
  std::filesystem::path file_;
};

// The drawing itself: enabled only inside the process the test below starts.
TEST(ScreensDrawnInTheirOwnProcess, DISABLED_HudFailAndClear) {
  const char* out = std::getenv(kOutputVariable);
  ASSERT_NE(out, nullptr) << "started by ScreensDrawn.HudFailAndClearShowTheirLabelsAndButtons";
  const std::filesystem::path dir(out);
  ShippedGame game;
  ASSERT_TRUE(game.RunUntil([&] { return game.manager().status() == GameStatusEnum::StartUI; }, 1200));

  // Waiting for the first tap.
  game.Capture(dir / "start.png");
  {
    PictureCheck check(game, dir / "start.png");
    check.Label("Canvas/StartUI/TapToStart", "TAP TO START");
    check.ButtonFace("Canvas/StartUI/BallUp");
    check.ButtonFace("Canvas/StartUI/SpeedUp");
  }

  // In play: 12 of the 50 pieces, 3 rubies. The stage's own pieces go back to the pool first, so
  // that nothing multiplies while the counters are being drawn.
  BallPool::Instance()->ResetAllBall();
  // The stage's own in-game manager when it has one.
  InGameManager* stageInGame = game.scene().FindObjectOfType<InGameManager>();
  InGameManager& inGame =
      stageInGame != nullptr ? *stageInGame : game.manager().currentStageManager()->gameObject().AddComponent<InGameManager>();
  inGame.GameStart();
  game.score().SetTumbixDenom(50);
  game.score().SetTumbixScore(0);  // the generator's starting pieces were counted
  game.score().SetRubyScore(0);
  for (int i = 0; i < 12; ++i) inGame.IncreaseTumbix();
  for (int i = 0; i < 3; ++i) inGame.IncreaseRuby();
  game.Capture(dir / "hud.png");
  {
    PictureCheck check(game, dir / "hud.png");
    check.Label("Canvas/HUD/Num", "12/50");
    check.Label("Canvas/HUD/RubyNum", "3");
    check.Icon("Canvas/HUD/TumbixIcon");
    check.Icon("Canvas/HUD/RubyIcon");
  }

  // Lost: 12 of 50.
  game.ui().GetInGameUIController()->SetScoreUIActive(false);
  game.ui().GetFailUIController()->SetResult(game.score().TumbixScore(), game.score().TumbixDenom());
  game.ui().GetFailUIController()->SetActiveFailUI(true);
  game.manager().FailUI();
  game.Capture(dir / "fail.png");
  {
    PictureCheck check(game, dir / "fail.png");
    check.Label("Canvas/FailUI/Title", "STAGE FAILED");
    check.Label("Canvas/FailUI/Num", "12");
    check.Label("Canvas/FailUI/Denom", "50");
    check.ButtonFace("Canvas/FailUI/Continue");
    check.Label("Canvas/FailUI/Continue/Label", "RETRY");
    check.ButtonFace("Canvas/FailUI/Skip");
  }

  // Cleared level 4 with 345 rubies on top of 1200: the whole clear sequence, list included.
  game.ui().GetFailUIController()->SetActiveFailUI(false);
  game.score().SetStageLv(4);
  game.score().SetBestRubyScore(1200);
  game.score().SetRubyScore(345);
  game.manager().StartResultUI();
  ClearUIController& clear = *game.ui().GetClearUIController();
  clear.DispClearUI(true);
  engine::Task<void> sequence = clear.StartDispClearUI();
  ASSERT_TRUE(game.RunUntil([&] { return sequence.IsDone(); }, 1200));
  game.manager().EndResultUI();
  game.Capture(dir / "clear.png");
  {
    PictureCheck check(game, dir / "clear.png");
    check.Label("Canvas/ClearUI/Title", "STAGE CLEAR!");
    check.Label("Canvas/ClearUI/Level", "4");
    check.Label("Canvas/ClearUI/Score", "345");
    check.Label("Canvas/ClearUI/Best", "1545");
    check.ButtonFace("Canvas/ClearUI/NoThanks");
    check.Label("Canvas/ClearUI/NoThanks/Label", "NEXT");
    check.ButtonFace("Canvas/ClearUI/ScoreUp");
    // The list has scrolled to the player's new place, 259, in the band of the player's row.
    const WorldRankListController& list = *game.Object("Canvas/ClearUI/RankList").GetComponent<WorldRankListController>();
    ASSERT_EQ(list.contentList().size(), 320u);
    const WorldRankItemView& you = *list.contentList()[258].Get();
    EXPECT_EQ(you.GetYourName(), "You");
    check.Label(*you._nameText, "the row of place 259", "You");
    check.Label(*you._noText, "the row of place 259", "259");
    const engine::ScreenRect band = game.Object("Canvas/ClearUI/RankList/PlayerBand").GetComponent<engine::RectTransform>()->screenRect();
    const engine::ScreenRect name = you._nameText->textBounds();
    EXPECT_GE(name.y, band.y);
    EXPECT_LE(name.y + name.height, band.y + band.height);
  }
}

TEST(ScreensDrawn, HudFailAndClearShowTheirLabelsAndButtons) {
  const std::filesystem::path dir = std::filesystem::current_path() / "screenshots";
  std::filesystem::create_directories(dir);
  for (const char* name : {"start.png", "hud.png", "fail.png", "clear.png"}) std::filesystem::remove(dir / name);
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::string child = std::string(kOutputVariable) + "='" + dir.string() + "' ASAN_OPTIONS=detect_leaks=0 '" + self +
                            "' --gtest_also_run_disabled_tests --gtest_filter=ScreensDrawnInTheirOwnProcess.* 2>&1";
  // -noreset: the X server would otherwise reset when a window closes and its last client leaves,
  // and the next window, opened during that reset on a busy machine, finds no display.
  const bool xvfb = std::system("command -v xvfb-run >/dev/null 2>&1") == 0;
  const std::string command = xvfb ? "env -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 timeout 120 xvfb-run -a -s '-noreset -screen 0 600x1000x24' sh -c \"" +
                                         child + "\""
                                   : "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen timeout 120 " + child;
  const testing_support::CommandResult run = testing_support::RunCommand(command);
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
  for (const char* name : {"start.png", "hud.png", "fail.png", "clear.png"}) EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
}

}  // namespace
