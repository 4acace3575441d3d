/*
 * Turns measured frame figures into tables on stdout, a CSV of summaries and a CSV of single
 * frames. PrintAndSave gives one row per size and phase, then the memory lines, the spread between
 * piles, the step times and last the cut matched by awake pieces; the spread and the matched cut
 * print nothing when their data is absent. The tables take their rows from a size's pooled
 * figures, so Pool() must have run before, while WriteSeries reads the piles alone. Ratios are the
 * game's time over plain Box2D's: above 1 the game is slower.
 */
#include "bench/support/frame_figures.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>

namespace bench {
namespace {

// "pile N, " where a size ran several piles; nothing where it ran one.
std::string PileLabel(const SizeFigures& f, const PileFigures& pile) {
  // The label ends in its own separator, so callers put it straight before their text.
  return f.piles.size() > 1 ? "pile " + std::to_string(pile.pile) + ", " : std::string();
}

// With --series: the cut's frames of each side grouped by the pieces awake after them (see the
// top of bench/game_frame.cpp), and the medians of the frames with any piece awake.
void PrintMatched(const std::vector<SizeFigures>& sizes) {
  constexpr int kCut = 2;
  // Neighbouring edges make half-open ranges [lo, hi), so a frame falls in one of them only: 10
  // awake counts in 10-29, not in 1-9. The last edge, 1 << 30, stands for no upper end.
  constexpr int kEdges[] = {0, 1, 10, 30, 60, 100, 200, 400, 700, 1000, 3000, 10000, 1 << 30};
  bool any = false;
  for (const SizeFigures& f : sizes) any = any || !f.game[kCut].census.empty();
  if (!any) return;
  std::printf("\n%-6s %-13s | %-9s | %-19s | %-5s | %s\n", "pieces", "cut, awake", "frames", "ms median game / B", "ratio",
              "outside Box2D's step, ms game / B");
  for (const SizeFigures& f : sizes) {
    const PhaseFigures& g = f.game[kCut];
    const PhaseFigures& b = f.plain[kCut];
    if (g.census.empty()) continue;
    // Frame times (and the time outside the step) of the frames whose awake pieces lie in [lo, hi).
    const auto pick = [](const PhaseFigures& side, int lo, int hi, std::vector<double>& ms, std::vector<double>& outside) {
      // The same buffers serve every row, so the last range's times must go first.
      ms.clear();
      outside.clear();
      // census, ms and stepMs are read at one index, so they must have been filled frame by frame
      // together.
      for (size_t i = 0; i < side.census.size(); ++i) {
        if (side.census[i].awake < lo || side.census[i].awake >= hi) continue;
        ms.push_back(side.ms[i]);
        outside.push_back(side.ms[i] - side.stepMs[i]);
      }
    };
    std::vector<double> gms, gout, bms, bout;
    const auto row = [&](const std::string& label, int lo, int hi) {
      pick(g, lo, hi, gms, gout);
      pick(b, lo, hi, bms, bout);
      // A range that one side never reached gives no ratio, so it gets no row.
      if (gms.empty() || bms.empty()) return;
      // PercentileOf picks an element and does not average two: of 4 frames the median is sorted[4
      // * 50 / 100], the third smallest.
      const double gm = PhaseFigures::PercentileOf(gms, 50), bm = PhaseFigures::PercentileOf(bms, 50);
      std::printf("%-6d %-13s | %4zu/%4zu | %8.4f / %8.4f | %5.3f | %8.4f / %8.4f\n", f.pieces, label.c_str(), gms.size(), bms.size(), gm, bm,
                  bm > 0.0 ? gm / bm : 0.0, PhaseFigures::PercentileOf(gout, 50), PhaseFigures::PercentileOf(bout, 50));
    };
    for (size_t k = 0; k + 1 < std::size(kEdges); ++k) {
      const int lo = kEdges[k], hi = kEdges[k + 1];
      // A range of a single count is labelled by it (0), the open one by its start (10000+), and
      // the others by both ends included: 1 to 10 becomes 1-9.
      row(hi == lo + 1 ? std::to_string(lo) : hi == 1 << 30 ? std::to_string(lo) + "+" : std::to_string(lo) + "-" + std::to_string(hi - 1), lo, hi);
    }
    // This range overlaps the ones above: it is all of them but 0, whose idle frames would
    // otherwise pull the medians down.
    row("any awake", 1, 1 << 30);
    // Where each drain ends: the first frame after which no piece is awake any more, and the
    // first with no piece left in the world (-1: not within the phase).
    const auto lastAwake = [](const PhaseFigures& side) {
      // Walks back over the quiet frames at the end: awake counts 5, 3, 0, 0 give 2, while 5, 0, 3
      // give -1, as the last frame still has pieces awake. A quiet frame in the middle does not
      // count as the end.
      int frame = static_cast<int>(side.census.size());
      while (frame > 0 && side.census[static_cast<size_t>(frame - 1)].awake == 0) --frame;
      return frame < static_cast<int>(side.census.size()) ? frame : -1;
    };
    const auto empty = [](const PhaseFigures& side) {
      for (size_t i = 0; i < side.census.size(); ++i) {
        if (side.census[i].pieces == 0) return static_cast<int>(i);
      }
      return -1;
    };
    // Taken pile by pile: the pooled census joins the piles' frames end to end, so an index in it
    // no longer tells how long after the cut began a frame came.
    for (const PileFigures& pile : f.piles) {
      const PhaseFigures& pg = pile.game[kCut];
      const PhaseFigures& pb = pile.plain[kCut];
      std::printf("%-6d %scut frames: all asleep from %d / %d, the world empty from %d / %d (game / Box2D)\n", f.pieces, PileLabel(f, pile).c_str(),
                  lastAwake(pg), lastAwake(pb), empty(pg), empty(pb));
    }
  }
}

// The piles' own ratios of one row: of the medians and of the means, each as the piles give them
// (those with frames in the row) and their least, median and greatest.
struct PileRatios {
  std::vector<double> median, mean;
  static PileRatios Of(const SizeFigures& f, int row) {
    PileRatios r;
    for (const PileFigures& pile : f.piles) {
      const PhaseFigures& g = pile.game[row];
      const PhaseFigures& b = pile.plain[row];
      // A pile without frames in this row on either side is left out, so the vectors can be
      // shorter than f.piles and an entry's index is not the pile's number.
      if (g.ms.empty() || b.ms.empty()) continue;
      r.median.push_back(g.Percentile(50) / b.Percentile(50));
      r.mean.push_back(g.Mean() / b.Mean());
    }
    return r;
  }
  // 0 stands for no ratio at all, since min_element on an empty vector gives an iterator that must
  // not be read.
  static double Least(const std::vector<double>& v) { return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end()); }
  static double Most(const std::vector<double>& v) { return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end()); }
};

// Where a size ran several piles: each row's ratio from the pooled frames beside the piles' own.
void PrintPileSpread(const std::vector<SizeFigures>& sizes) {
  bool any = false;
  for (const SizeFigures& f : sizes) any = any || f.piles.size() > 1;
  if (!any) return;
  std::printf("\n%-6s %-6s | %-5s | %-34s | %-34s | %s\n", "pieces", "phase", "piles", "ratio pooled (piles min/med/max)",
              "mean ratio pooled (piles min/med/max)", "ratio of each pile");
  for (const SizeFigures& f : sizes) {
    if (f.piles.size() < 2) continue;
    for (int row = 0; row < kRows; ++row) {
      const PhaseFigures& g = f.game[row];
      const PhaseFigures& b = f.plain[row];
      if (g.ms.empty()) continue;
      const PileRatios r = PileRatios::Of(f, row);
      std::string each;
      for (const double ratio : r.median) {
        // Room for the space and one ratio; snprintf cuts a longer text short.
        char text[16];
        std::snprintf(text, sizeof text, "%s%.3f", each.empty() ? "" : " ", ratio);
        each += text;
      }
      // The piles column is the piles that gave a ratio over the piles run. The pooled ratio
      // compares the medians of all frames together, so it need not equal the median of the piles'
      // own ratios.
      std::printf("%-6d %-6s | %2zu/%2zu | %5.3f (%5.3f / %5.3f / %5.3f)        | %5.3f (%5.3f / %5.3f / %5.3f)        | %s\n", f.pieces, kPhaseNames[row],
                  r.median.size(), f.piles.size(), g.Percentile(50) / b.Percentile(50), PileRatios::Least(r.median),
                  PhaseFigures::PercentileOf(r.median, 50), PileRatios::Most(r.median), g.Mean() / b.Mean(), PileRatios::Least(r.mean),
                  PhaseFigures::PercentileOf(r.mean, 50), PileRatios::Most(r.mean), each.c_str());
    }
  }
}

}  // namespace

// Each line holds the size, phase and frame index, seven columns for the game, the same seven for
// Box2D, and the pile last. Frames without a census give no line, so a run that took none leaves
// only the header.
void WriteSeries(const char* path, const std::vector<SizeFigures>& sizes) {
  std::FILE* out = std::fopen(path, "w");
  if (out == nullptr) {
    std::fprintf(stderr, "cannot write %s\n", path);
    return;
  }
  std::fprintf(out, "pieces,phase,frame");
  for (const char* side : {"game", "box2d"}) {
    std::fprintf(out, ",%s_ms,%s_step_ms,%s_pieces,%s_awake,%s_other_awake,%s_contacts,%s_touching", side, side, side, side, side, side, side);
  }
  std::fprintf(out, ",pile\n");
  for (const SizeFigures& f : sizes) {
    for (const PileFigures& pile : f.piles) {
      // kPhases stops before the asleep row, whose frames are the held phase's and would appear
      // twice.
      for (int phase = 0; phase < kPhases; ++phase) {
        // The game's census sets the number of lines and the plain side is read at the same index,
        // so both sides must have recorded the same frames.
        for (size_t i = 0; i < pile.game[phase].census.size(); ++i) {
          std::fprintf(out, "%d,%s,%zu", f.pieces, kPhaseNames[phase], i);
          for (const PhaseFigures* side : {&pile.game[phase], &pile.plain[phase]}) {
            const Census& n = side->census[i];
            std::fprintf(out, ",%.4f,%.4f,%d,%d,%d,%d,%d", side->ms[i], side->stepMs[i], n.pieces, n.awake, n.otherAwake, n.contacts, n.touching);
          }
          std::fprintf(out, ",%d\n", pile.pile);
        }
      }
    }
  }
  std::fclose(out);
}

void PrintAndSave(const char* csvPath, const std::vector<SizeFigures>& sizes, bool untimedBefore) {
  // csv stays null without a path or when the file cannot be opened; the tables are printed either
  // way.
  std::FILE* csv = csvPath != nullptr ? std::fopen(csvPath, "w") : nullptr;
  if (csv != nullptr) {
    // These names must keep the order of the two fprintf calls that fill a row: the first 29
    // columns come from one, the last seven, on the piles, from the other.
    std::fprintf(csv,
                 "pieces,phase,game_ms_median,game_ms_p95,box2d_ms_median,box2d_ms_p95,ratio,game_new_per_frame,"
                 "game_malloc_per_frame,box2d_malloc_per_frame,game_bottle,game_course,game_lost,game_awake,box2d_bottle,"
                 "box2d_course,box2d_lost,box2d_awake,game_asleep_after_s,box2d_asleep_after_s,box2d_bytes_per_piece,our_bytes_per_piece,game_new,"
                 "box2d_in_game_bytes_per_piece,view_room_bytes,our_bytes_per_piece_without_view_room,game_ms_mean,box2d_ms_mean,mean_ratio,"
                 "piles,pile_ratio_min,pile_ratio_median,pile_ratio_max,pile_mean_ratio_min,pile_mean_ratio_median,pile_mean_ratio_max\n");
  }
  std::printf("\n%-6s %-5s | %-17s | %-17s | %-5s | %-10s | %-15s | %-13s | %-27s | %-27s | %s\n", "pieces", "phase", "game ms med/p95",
              "Box2D ms med/p95", "ratio", "mean ratio", "new/frame (all)", "malloc/f G/B", "game bottle/course/lost awake", "Box2D bottle/course/lost awake",
              "asleep after s G/B");
  for (const SizeFigures& f : sizes) {
    for (int phase = 0; phase < kRows; ++phase) {
      const PhaseFigures& g = f.game[phase];
      const PhaseFigures& b = f.plain[phase];
      if (g.ms.empty()) continue;  // the asleep row, when a pile never slept
      // Times, news and mallocs cover the frames of all piles, but the whereabouts and the seconds
      // until asleep are the first pile's, as Pool() leaves them.
      std::printf("%-6d %-5s | %7.3f / %7.3f | %7.3f / %7.3f | %5.3f | %10.3f | %6.2f (%6llu) | %5.1f / %5.1f | %6d/%6d/%5d %6d | %6d/%6d/%5d %6d | %5.1f / %5.1f\n", f.pieces,
                  kPhaseNames[phase], g.Percentile(50), g.Percentile(95), b.Percentile(50), b.Percentile(95),
                  g.Percentile(50) / b.Percentile(50), g.Mean() / b.Mean(), g.PerFrame(g.news), static_cast<unsigned long long>(g.news), g.PerFrame(g.mallocs), b.PerFrame(b.mallocs),
                  g.end.bottle, g.end.course, g.end.lost, g.end.awake, b.end.bottle, b.end.course, b.end.lost, b.end.awake,
                  g.asleepAfter, b.asleepAfter);
      if (csv != nullptr) {
        // No newline yet, as the piles' columns finish the line. The memory figures belong to the
        // size and not to the phase, so each of its rows repeats them.
        std::fprintf(csv, "%d,%s,%.3f,%.3f,%.3f,%.3f,%.3f,%.2f,%.2f,%.2f,%d,%d,%d,%d,%d,%d,%d,%d,%.2f,%.2f,%.0f,%.0f,%llu,%.0f,%.0f,%.0f,%.4f,%.4f,%.3f", f.pieces,
                     kPhaseNames[phase], g.Percentile(50), g.Percentile(95), b.Percentile(50), b.Percentile(95),
                     g.Percentile(50) / b.Percentile(50), g.PerFrame(g.news), g.PerFrame(g.mallocs), b.PerFrame(b.mallocs),
                     g.end.bottle, g.end.course, g.end.lost, g.end.awake, b.end.bottle, b.end.course, b.end.lost, b.end.awake,
                     g.asleepAfter, b.asleepAfter, f.box2dBytes, f.ourBytes, static_cast<unsigned long long>(g.news), f.gameBox2dBytes,
                     f.viewRoomBytes, f.ourBytes - f.viewRoomBytes / f.gameHanded, g.Mean(), b.Mean(), g.Mean() / b.Mean());
        const PileRatios r = PileRatios::Of(f, phase);
        std::fprintf(csv, ",%zu,%.3f,%.3f,%.3f,%.3f,%.3f,%.3f\n", r.median.size(), PileRatios::Least(r.median), PhaseFigures::PercentileOf(r.median, 50),
                     PileRatios::Most(r.median), PileRatios::Least(r.mean), PhaseFigures::PercentileOf(r.mean, 50), PileRatios::Most(r.mean));
      }
    }
    // viewRoomBytes is a total while ourBytes is per piece, so it is divided by gameHanded before
    // it is subtracted: 300 B a piece with a room of 100000 B over 1000 pieces leaves 200 B.
    std::printf("%-6d pieces handed out: game %d, Box2D %d; memory per piece: Box2D %.0f B (in the game's world %.0f B), ours beyond it %.0f B: "
                "the view's room %.0f KB (%.0f B a piece) and the rest %.0f B (a pooled clone %.0f B)\n",
                f.pieces, f.gameHanded, f.plainHanded, f.box2dBytes, f.gameBox2dBytes, f.ourBytes, f.viewRoomBytes / 1024.0,
                f.viewRoomBytes / f.gameHanded, f.ourBytes - f.viewRoomBytes / f.gameHanded, f.cloneBytes);
    for (const PileFigures& pile : f.piles) {
      if (!pile.pileCopied) continue;
      const PileCopy& c = pile.pileCopy;
      std::printf("%-6d %sthe cut from the game's pile: bottle/course/lost awake %d/%d/%d %d (game) and %d/%d/%d %d (Box2D); largest difference "
                  "in place %g, angle %g, velocity %g, %d asleep on one side only; contacts (touching) %d (%d) / %d (%d), %d of Box2D's "
                  "warm-started from the game's\n",
                  f.pieces, PileLabel(f, pile).c_str(), c.game.bottle, c.game.course, c.game.lost, c.game.awake, c.plain.bottle, c.plain.course, c.plain.lost, c.plain.awake,
                  c.place, c.angle, c.speed, c.asleepApart, c.gameWorld.contacts, c.gameWorld.touching, c.plainWorld.contacts,
                  c.plainWorld.touching, c.warmStarted);
    }
  }
  // What each piece more costs us, between two sizes, and what stays whatever the size.
  for (size_t i = 1; i < sizes.size(); ++i) {
    const SizeFigures& a = sizes[i - 1];
    const SizeFigures& b = sizes[i];
    // Equal counts would leave nothing to divide by below.
    if (b.gameHanded == a.gameHanded) continue;
    // The line through two totals: 1000 pieces at 300 B and 3000 at 200 B hold 300000 and 600000
    // B, so each further piece costs 300000 / 2000 = 150 B, and 300000 - 150 * 1000 = 150000 B
    // (146 KB) stay whatever the size.
    const double slope = (b.ourBytes * b.gameHanded - a.ourBytes * a.gameHanded) / (b.gameHanded - a.gameHanded);
    std::printf("ours from %d to %d pieces: %.0f B per piece more, %.0f KB whatever the size\n", a.pieces, b.pieces, slope,
                (a.ourBytes * a.gameHanded - slope * a.gameHanded) / 1024.0);
  }
  // The CSV is complete here; the tables that follow go to stdout only.
  if (csv != nullptr) std::fclose(csv);
  PrintPileSpread(sizes);
  // The same scene on both sides, and Box2D's own step timed by Box2D on each: what of the
  // ratio is Box2D's step running slower inside the game rather than our own work around it.
  std::printf("\n%-6s %-6s | %-27s | %-21s | %-33s | %s\n", "pieces", "phase", "Box2D step ms game / plain", "outside it game / plain",
              "contacts (touching) game / plain", "proxies game / plain");
  for (const SizeFigures& f : sizes) {
    for (int phase = 0; phase < kRows; ++phase) {
      const PhaseFigures& g = f.game[phase];
      const PhaseFigures& b = f.plain[phase];
      if (g.ms.empty()) continue;
      const double gameStep = PhaseFigures::PercentileOf(g.stepMs, 50), plainStep = PhaseFigures::PercentileOf(b.stepMs, 50);
      // The time outside is the median of each frame's own difference, so it and the step's median
      // need not add up to the median frame.
      std::printf("%-6d %-6s | %6.2f / %6.2f (%5.3f)    | %7.3f / %7.3f       | %6d (%6d) / %6d (%6d) | %6d / %6d\n", f.pieces, kPhaseNames[phase],
                  gameStep, plainStep, plainStep > 0.0 ? gameStep / plainStep : 0.0, g.OutsideStepMedian(), b.OutsideStepMedian(),
                  g.world.contacts, g.world.touching, b.world.contacts, b.world.touching, g.world.proxies, b.world.proxies);
      if (untimedBefore) {
        std::printf("%-6s %-6s | untimed before each frame: %.3f / %.3f ms (warming the game's world / evicting before plain)\n", "", "",
                    PhaseFigures::PercentileOf(g.beforeMs, 50), PhaseFigures::PercentileOf(b.beforeMs, 50));
      }
    }
  }
  PrintMatched(sizes);
}

}  // namespace bench
