/*
 * Runs the executable to its end and turns its traces into values a test can compare. RunTumbix
 * fills a TumbixRun, whose Events then picks from the parsed lines. ReadProgress and Progressions
 * work from the data folder instead, so a test passes the same folder to the run and to them, and
 * calls them once the run has written it.
 */
#include "tests/e2e/tumbix_run.h"

#include "engine/assets/assets.h"
#include "engine/assets/settings.h"
#include "engine/prefs/sqlite_prefs.h"
#include "engine/services/local_services.h"
#include "save/encrypted_prefs.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace e2e {

// Copies the matching lines in the order they were printed; a line without an "event" field counts
// as an empty name.
std::vector<nlohmann::json> TumbixRun::Events(const std::string& event) const {
  std::vector<nlohmann::json> found;
  for (const nlohmann::json& line : lines) {
    if (line.value("event", "") == event) found.push_back(line);
  }
  return found;
}

TumbixRun RunTumbix(const std::string& arguments) {
  const testing_support::CommandResult result =
      testing_support::RunCommand(std::string(TUMBIX_EXECUTABLE) + " " + arguments + " 2>/dev/null");
  TumbixRun run{result.status, {}, result.output};
  for (const std::string& line : testing_support::SplitLines(run.output)) {
    // Plain text, such as what validate prints, stays in output only. A line that opens with a
    // brace but is not valid JSON throws.
    if (!line.empty() && line.front() == '{') run.lines.push_back(nlohmann::json::parse(line));
  }
  return run;
}

SavedProgress ReadProgress(const std::filesystem::path& dataDir) {
  engine::Assets assets(ShippedAssets());
  const engine::BuildSettings settings = engine::BuildSettings::Load(assets);
  engine::SqlitePrefs store(dataDir);
  // EncryptedPrefs is used through static calls and is handed the address of a local store, so it
  // must be detached before this function returns.
  EncryptedPrefs::Attach(&store, settings.preferenceDefaultKey);
  EncryptedPrefs::SetKey(settings.preferenceKey);
  SavedProgress progress;
  progress.hasStageNo = EncryptedPrefs::HasKey("stageNo");
  progress.stageNo = EncryptedPrefs::GetInt("stageNo");
  progress.bestScore = EncryptedPrefs::GetInt("bestScore");
  progress.contentPositionY = EncryptedPrefs::GetFloat("contentPositionY");
  EncryptedPrefs::Detach();
  return progress;
}

std::vector<std::string> Progressions(const std::filesystem::path& dataDir) {
  std::vector<std::string> found;
  const std::string log = testing_support::ReadFile(dataDir / engine::LocalServices::kFileName);
  for (const std::string& line : testing_support::SplitLines(log)) {
    // Empty lines are skipped because parsing an empty text throws.
    if (line.empty()) continue;
    const nlohmann::json event = nlohmann::json::parse(line);
    if (event.value("event", "") == "progression") found.push_back(event.at("status").get<std::string>() + " " + event.at("name").get<std::string>());
  }
  return found;
}

std::string Fixture(const std::string& name) { return std::string(TUMBIX_FIXTURES_DIR) + "/e2e/" + name; }

std::filesystem::path ShippedAssets() { return std::filesystem::path(TUMBIX_SOURCE_DIR) / "assets"; }

}  // namespace e2e
