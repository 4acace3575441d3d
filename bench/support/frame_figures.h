#pragma once
// What the frame benchmark measured: per size, phase and side the frames' times and counts,
// and the tables, the CSV and the frame-by-frame series made from them.

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <vector>

#include "bench/support/world_census.h"

namespace bench {

// The three phases, and a fourth row: the held phase's frames once both piles sleep.
inline constexpr const char* kPhaseNames[] = {"pour", "held", "cut", "asleep"};
inline constexpr int kPhases = 3;
inline constexpr int kRows = 4;
inline constexpr int kAsleepRow = 3;

// What one side measured in one phase.
struct PhaseFigures {
  std::vector<double> ms;
  std::vector<double> stepMs;  // Box2D's own time for its step in each frame (its profile)
  std::vector<double> beforeMs;  // untimed work before each frame (--evict-before-plain, --warm-before-game)
  std::vector<Census> census;  // with --series, after each frame
  uint64_t news = 0, mallocs = 0;
  Whereabouts end;
  WorldCounts world;
  double asleepAfter = -1.0;  // seconds into the phase when no piece was awake any more
  double Percentile(int percent) const { return PercentileOf(ms, percent); }
  // The mean frame: the phase's whole time over its frames, which a phase with two kinds of frame
  // (pieces running and a world left empty) does not shift as it does the median.
  double Mean() const { return ms.empty() ? 0.0 : std::accumulate(ms.begin(), ms.end(), 0.0) / static_cast<double>(ms.size()); }
  static double PercentileOf(const std::vector<double>& values, int percent) {
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    return sorted.empty() ? 0.0 : sorted[std::min(sorted.size() - 1, sorted.size() * static_cast<size_t>(percent) / 100)];
  }
  double PerFrame(uint64_t count) const { return ms.empty() ? 0.0 : static_cast<double>(count) / static_cast<double>(ms.size()); }
  // The median of the frame's time outside Box2D's step: what the side does around it.
  double OutsideStepMedian() const {
    std::vector<double> outside(ms.size());
    for (size_t i = 0; i < ms.size(); ++i) outside[i] = ms[i] - stepMs[i];
    return PercentileOf(outside, 50);
  }
  // Takes `other`'s frames after its own, and its allocations.
  void Append(const PhaseFigures& other) {
    ms.insert(ms.end(), other.ms.begin(), other.ms.end());
    stepMs.insert(stepMs.end(), other.stepMs.begin(), other.stepMs.end());
    beforeMs.insert(beforeMs.end(), other.beforeMs.begin(), other.beforeMs.end());
    census.insert(census.end(), other.census.begin(), other.census.end());
    news += other.news;
    mallocs += other.mallocs;
  }
};

// One run of the three phases from one pile: both sides hand out the same block, its pieces
// moved a little by the pile's number (pile 0: the block as it stands), so that each pile pours,
// settles and drains its own way.
struct PileFigures {
  int pile = 0;
  PhaseFigures game[kRows], plain[kRows];
  bool pileCopied = false;  // the cut started from the game's pile on both sides
  PileCopy pileCopy;
};

// What one size measured, both sides.
struct SizeFigures {
  int pieces = 0;
  std::vector<PileFigures> piles;
  // Every pile's frames together, phase by phase; what a phase ends with (where the pieces are,
  // what the world holds, when the pile fell asleep) is the first pile's.
  PhaseFigures game[kRows], plain[kRows];
  // Per piece handed out, with the pile held: Box2D's on the plain side and in the game's world,
  // ours beyond Box2D (the pool's, the view's room and play's growth); the view's room in all.
  double box2dBytes = 0, gameBox2dBytes = 0, ourBytes = 0, cloneBytes = 0;
  double viewRoomBytes = 0;
  int gameHanded = 0, plainHanded = 0;

  // Fills `game` and `plain` from the piles.
  void Pool() {
    for (int row = 0; row < kRows; ++row) {
      game[row] = piles.front().game[row];
      plain[row] = piles.front().plain[row];
      for (size_t i = 1; i < piles.size(); ++i) {
        game[row].Append(piles[i].game[row]);
        plain[row].Append(piles[i].plain[row]);
      }
    }
  }
};

// The frames of both sides, one line each (--series=FILE).
void WriteSeries(const char* path, const std::vector<SizeFigures>& sizes);
// The tables (and the CSV at `csvPath`, when given); `untimedBefore`: the sides did untimed work
// before each frame, whose medians are printed too.
void PrintAndSave(const char* csvPath, const std::vector<SizeFigures>& sizes, bool untimedBefore);

}  // namespace bench
