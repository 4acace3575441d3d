// A tool for level design, skipped unless asked for: TUMBIX_PLAY_STAGE=assets/stages/stage4.json
// build/release/tests/test_stages --gtest_filter='LevelDesign.*' plays that stage headless with
// every rope cut and prints the outcome; TUMBIX_PLAY_NOCUT=1 adds plays with fewer cuts,
// TUMBIX_PLAY_DELAYS=20,60 plays with later cuts, TUMBIX_PLAY_SHOTS=300,600 (under Xvfb) saves
// pictures of those frames to TUMBIX_PLAY_SHOT_PREFIX<frame>.png.

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <set>
#include <sstream>
#include <string>

#include "engine/core/scene.h"
#include "engine/platform/application.h"
#include "tests/stages/stage_play.h"

namespace {

void Print(const StagePlayResult& r, const char* mode) {
  std::cout << mode << " " << r.stage << ": " << r.result << " tumbix " << r.tumbixScore << "/" << r.tumbixDenom << " ruby "
            << r.rubyScore << " frames " << r.frames << " ropes " << r.ropesCut << "/" << r.ropes << " peak " << r.maxPieces << " start/entry/end " << r.startFrame << "/" << r.firstEntryFrame << "/" << r.endFrame
            << std::endl;
}

// Draws the scene as it stands into a PNG (needs a GL context: run under Xvfb).
void Capture(engine::Scene& scene, const std::string& file) {
  engine::ApplicationConfig config;
  config.vsync = false;
  config.fixedDeltaTime = 1.0f / 60.0f;
  config.frameLimit = 1;
  config.screenshotPath = file;
  engine::Application app(config);
  app.Run(scene);
}

TEST(LevelDesign, PlaysTheStageNamedInTheEnvironment) {
  const char* file = std::getenv("TUMBIX_PLAY_STAGE");
  if (file == nullptr) GTEST_SKIP() << "set TUMBIX_PLAY_STAGE to a stage file";
  std::set<int> shots;
  if (const char* list = std::getenv("TUMBIX_PLAY_SHOTS")) {
    std::stringstream in(list);
    for (std::string item; std::getline(in, item, ',');) shots.insert(std::stoi(item));
  }
  const char* prefix = std::getenv("TUMBIX_PLAY_SHOT_PREFIX");
  Print(PlayStage(file, 3, 6000,
                  [&](engine::Scene& scene, int frame) {
                    if (shots.count(frame) != 0) Capture(scene, std::string(prefix ? prefix : "/tmp/stage_") + std::to_string(frame) + ".png");
                  }),
        "cut");
  if (std::getenv("TUMBIX_PLAY_NOCUT") != nullptr) {
    Print(PlayStage(file, 0), "nocut");
    Print(PlayStage(file, 1), "cut1");
    Print(PlayStage(file, 2), "cut2");
  }
  if (const char* delays = std::getenv("TUMBIX_PLAY_DELAYS")) {
    std::stringstream in(delays);
    for (std::string item; std::getline(in, item, ',');) {
      Print(PlayStage(file, 3, 6000, {}, std::stoi(item)), ("delay" + item).c_str());
    }
  }
}

}  // namespace
