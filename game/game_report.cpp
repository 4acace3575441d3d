#include "game/game_report.h"

#include <nlohmann/json.hpp>

void GameReport::StageStarted(int level, std::string_view stage) {
  nlohmann::json line = {{"event", "stage_started"}, {"level", level}, {"stage", stage}};
  *out_ << line.dump() << std::endl;  // flushed: a script may read while the game runs
}
