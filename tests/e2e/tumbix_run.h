#pragma once
// Runs the real tumbix executable and reads what it leaves: its JSON lines on standard output,
// the progress it saved (decoded with the game's own store and the build's keys) and the
// progression events it logged.

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace e2e {

struct TumbixRun {
  int status = -1;
  std::vector<nlohmann::json> lines;  // standard output, one JSON object per line
  std::string output;
  // The lines of one event ("stage_started", "stage_result").
  std::vector<nlohmann::json> Events(const std::string& event) const;
};

// `arguments` after the executable; standard error is dropped.
TumbixRun RunTumbix(const std::string& arguments);

struct SavedProgress {
  int stageNo = 0;
  int bestScore = 0;
  float contentPositionY = 0.0f;
  bool hasStageNo = false;
};
SavedProgress ReadProgress(const std::filesystem::path& dataDir);

// The progression events of the data folder's event log, as "Start Stage1".
std::vector<std::string> Progressions(const std::filesystem::path& dataDir);

std::string Fixture(const std::string& name);  // tests/fixtures/e2e/<name>
std::filesystem::path ShippedAssets();

}  // namespace e2e
