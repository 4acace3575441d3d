#pragma once
// What the executable tells scripts on its standard output: one JSON object per line, such as
//   {"event":"stage_started","level":1,"stage":"Stage1"}
// Human-readable logs go to standard error instead.

#include <ostream>
#include <string_view>

class GameReport {
 public:
  explicit GameReport(std::ostream& out) : out_(&out) {}

  void StageStarted(int level, std::string_view stage);
  // Stage results (a clear or a fail) counted so far; --stages stops the run on this count.
  int results() const { return results_; }

 private:
  std::ostream* out_;
  int results_ = 0;
};
