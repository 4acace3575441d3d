#pragma once
// What the executable tells scripts on its standard output: one JSON object per line, such as
//   {"event":"stage_started","level":1,"stage":"Stage1"}
//   {"event":"stage_result","level":1,"stage":"Stage1","result":"clear","tumbixScore":14,
//    "tumbixDenom":10,"rubyScore":60,"bestScore":60,"frames":1412}
// Human-readable logs go to standard error instead.
//
// The stage cycle tells it when a load begins (the frame it begins on: a result's frames count
// from there), when a stage starts, and how each play ends. One result per load is printed: a
// stage that reports its end twice (a fail reached two ways) prints the first.

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

enum class StageResultKind { Clear, Fail };

struct StageResultLine {
  int level = 0;
  std::string stage;
  StageResultKind result = StageResultKind::Fail;
  int tumbixScore = 0;
  int tumbixDenom = 0;
  int rubyScore = 0;  // on a clear, after the squirt-out's bonus; on a fail, the rubies bottled
  int bestScore = 0;  // the running ruby total, this stage's rubies included on a clear
};

class GameReport {
 public:
  explicit GameReport(std::ostream& out) : out_(&out) {}

  // A stage load begins on scene frame `frame`. Closes the result before it, if any.
  void StageLoading(uint64_t frame);
  void StageStarted(int level, std::string_view stage);
  // The play that began loading last has ended, on scene frame `frame`.
  void StageResult(const StageResultLine& line, uint64_t frame);

  // Stage results printed so far.
  int results() const { return results_; }
  // Results whose screen was left: the player pressed next or continue and the game began to
  // load again (what the button saves is saved by then). --stages stops the run on this count.
  int closedResults() const { return closed_; }

 private:
  void Print(const std::string& line);

  std::ostream* out_;
  int results_ = 0;
  int closed_ = 0;
  bool resultOpen_ = false;    // a result was printed since the last load began
  bool loadReported_ = false;  // this load's result is out
  uint64_t loadFrame_ = 0;
};
