#include "game/game_report.h"

#include <nlohmann/json.hpp>

// Lines keep their keys in the order written (ordered_json), the order people read them in.

void GameReport::StageLoading(uint64_t frame) {
  if (resultOpen_) ++closed_;
  resultOpen_ = false;
  loadReported_ = false;
  loadFrame_ = frame;
}

void GameReport::StageStarted(int level, std::string_view stage) {
  nlohmann::ordered_json json;
  json["event"] = "stage_started";
  json["level"] = level;
  json["stage"] = stage;
  Print(json.dump());
}

void GameReport::StageResult(const StageResultLine& line, uint64_t frame) {
  if (loadReported_) return;
  loadReported_ = true;
  resultOpen_ = true;
  ++results_;
  nlohmann::ordered_json json;
  json["event"] = "stage_result";
  json["level"] = line.level;
  json["stage"] = line.stage;
  json["result"] = line.result == StageResultKind::Clear ? "clear" : "fail";
  json["tumbixScore"] = line.tumbixScore;
  json["tumbixDenom"] = line.tumbixDenom;
  json["rubyScore"] = line.rubyScore;
  json["bestScore"] = line.bestScore;
  json["frames"] = frame >= loadFrame_ ? frame - loadFrame_ : 0;
  Print(json.dump());
}

void GameReport::Print(const std::string& line) {
  *out_ << line << std::endl;  // flushed: a script may read while the game runs
}
