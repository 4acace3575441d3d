// The whole game frame with thousands of pieces, against the same scene on plain Box2D.
//
// The stage is bench/stages/pour.json, built from the shipped prefabs: a basin 40 wide, an Up box
// of rate 1 across it, six short slopes, a second Up box, a checkpoint line, a hopper whose neck
// the rope closes, and under the neck the bottle (scaled 5 times) whose cap takes pieces back
// into the pool. The game side is the real game: the session, the scene with its HUD and
// managers, the stage loaded from the start screen, a tap to start play; every frame runs
// physics, trigger dispatch, every Update, tasks and tweens and builds the draw list for the
// null renderer. N/4 pieces are handed out in a block above the course, as the generator does;
// the two Up boxes make N of them.
//
// Three phases: "pour", 20 s (the block falls through the boxes into the hopper), "held", 20 s (the
// rope holds the pile, which settles and falls asleep) and "cut", 15 s (the rope is cut, the pile
// drains into the bottle). The plain side builds the same bodies on plain Box2D, copied from the
// game's own world (the same shapes, friction, filters, solver iterations, quiet-pile sleep) and
// does after each step what the game must do too: caps speeds as the pieces do, copies the poses of
// awake pieces out, makes a copy one unit below a piece that enters an Up box for the first time,
// removes pieces entering the cap. Before the cut, outside the timing, the plain side's pile
// becomes a copy of the game's (every piece as it lies there, awake or asleep, in broadphase boxes
// as wide as the game's, with its contacts found and their impulses taken from the game's world;
// see PlainSide::CopyPile in bench/support/plain_side.cpp), so that both sides drain the same
// pile: the two worlds pour apart (their chaos differs) and end the held phase with different
// piles. From the same pile they still drain apart: Box2D's solver takes the contacts in the order
// each world made them, and a difference in the last bits grows (at 1,000 pieces the flow through
// the neck differs by a few percent and the last piece leaves 0 to 15 frames apart), so a phase's
// median that falls in the drain's tail still compares frames with different numbers of pieces
// running; the frames grouped by the pieces awake (--series) do not. With --own-piles each side
// cuts under the pile it poured itself instead. At the cut the game runs one frame untimed, in which the rope's two halves
// enter its world; the plain side then removes the intact rope, copies the halves from the game's
// world as they hang there (bodies, fixtures, joints), runs its own untimed frame, and drops the
// halves' colliders in the same frame after the cut as the game does. The two sides take turns in
// blocks of 10 frames, so that the noise of a shared machine weighs on both alike.
//
// Each size runs several piles, one after the other (8 at up to 1,000 pieces, 3 at up to 3,000,
// 1 above; --piles=K runs K at every size, numbered from --first-pile=N on, 0 by default): pile 0
// hands out the block as it stands, another moves each of its pieces by up to 0.1 units, the same
// way each time (bench::BlockPositions), so that each pile pours, settles and drains its own way.
// One pile is one sample of a chaotic flow: at 1,000 pieces about 40% of the cut's frames find the
// world empty, so its median frame is one of the drain's last with pieces running, and one pile's
// cut ratio ranged from 0.88 to 1.57 (pile 0 1.44 to 1.57 in every run, pile 4 0.88 to 1.00),
// when that of the frames of 8 piles together ranged from 1.06 to 1.14 over four runs. So every
// row's figures come from the frames of all the piles together; where the pieces end, the world's
// counts, when the piles fell asleep and the memory are the first pile's, and a table gives each
// row's ratio from the pooled frames beside those of the piles on their own.
//
// A fourth row, "asleep", takes the held frames from the first block after both piles sleep:
// the two sides fall asleep at different moments, so the held medians alone can set a sleeping
// pile against an awake one.
//
// Per size and phase it reports, for each side: ms per frame (median, p95), the ratio of the
// medians and that of the means (the phase's whole time: after the cut at 1,000 pieces about 40% of
// the frames find the world empty, so the median falls in the drain's tail, where the two drains'
// drift moves it; the mean weighs every frame), and with several piles the least, median and
// greatest of the piles' own ratios (the CSV's pile_* columns), operator new and malloc calls per frame (and our
// operator new calls in all: a list's first growths in a phase are a count that stays as the phase
// grows longer, a per-frame cost is not); at the end of each phase where the pieces are (in the
// bottle, on the course, lost) and how many are awake; and the memory per piece handed out, with
// the pile held: Box2D's (the blocks the plain world took from its first piece on, counted at
// Box2D's own allocation calls; the game's world takes fewer, reusing those its start screen's
// pieces left) and ours beyond it (the game's heap growth that is not Box2D's, from before the
// pool's clones on, with the room for what a view shows counted whole: the start screen's pool took
// part of it). Ours also comes as the view's room (a fixed size, whatever the pieces) and the rest,
// and between two sizes as the bytes each added piece costs. A second table sets Box2D's own time
// for its step (its profile) on the two sides side by side, the median of each frame's time outside
// that step, and the proxies, contacts and touching contacts each world holds at the end of the
// phase.
//
//   bench_game_frame [--sizes=1000,3000,10000] [--csv=FILE] [--no-quiet-sleep] [--phase-frames=N]
//                    [--evict-before-plain=MB] [--warm-before-game] [--layout] [--no-read-ahead]
//                    [--read-ahead-plain] [--series=FILE] [--own-piles] [--piles=K] [--first-pile=N]
//                    [--no-freeze]
//
// --series writes every timed frame of both sides to FILE (ms, Box2D's step, the pieces in the
// world and those awake, the cut rope's awake links, contacts, the pile), from a walk of each
// world after the frame, outside its timing; and prints a third table: the cut's frames (of all
// piles) grouped by the pieces awake after them, so that the two sides are compared with as many
// pieces running. The worlds drain at their own pace after the cut (the phase's median frame of
// one may hold more pieces still running than the other's); the cut rope's two halves hang in
// both. Below it, per pile, the frames from which each side has no piece awake, and no piece left.
//
// --evict-before-plain writes MB of memory before each plain frame, outside its timing: the
// plain step then starts from a cache that other work has filled, as the game's step does.
// --warm-before-game does the opposite: it reads the game's Box2D world before each game frame,
// outside its timing, so that the game's step starts from a cache holding its world. --layout
// prints, at the end of each phase (and once the plain side has copied the game's pile), what
// each world holds by kind and how its lists lie in memory. All three are diagnostics of Box2D's
// own step time on the two sides. --no-read-ahead steps the game's world without reading it
// through first (see engine/physics/read_ahead.h); --read-ahead-plain has the plain side read its
// world through in the same way, inside its frame.
//
// Both sides freeze the quiet inside of big piles as the game's world does (see
// engine/physics/pile_freeze.h), and where any froze print at the end of each phase how many
// pieces each has frozen then, froze and thawed; --no-freeze leaves it out on both sides, to
// measure what it buys.
//
// GameFrame/fixed_cost times the frame's fixed cost apart: the stage in play (HUD, camera, UI,
// tasks and tweens, the draw list) with 40 pieces asleep on the rope
// (--benchmark_filter=fixed runs it alone).
//
// With TUMBIX_ALLOCATION_SITES=1 in the environment it also prints, at the end, the call stacks
// of the allocations made in the timed frames, per size, phase and side.

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/support/allocation_count.h"
#include "bench/support/allocation_sites.h"
#include "bench/support/frame_figures.h"
#include "bench/support/malloc_count.h"
#include "bench/support/plain_side.h"
#include "bench/support/pour_stage.h"
#include "bench/support/world_census.h"
#include "bench/support/world_layout.h"
#include "course/ball.h"
#include "course/child_rope_view.h"
#include "engine/core/prefetch.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/pile_freeze.h"

namespace {

using bench::Census;
using bench::kAsleepRow;
using bench::kPhaseNames;
using bench::kPhases;
using bench::kRows;
using bench::PhaseFigures;
using bench::PileFigures;
using bench::PieceState;
using bench::PlainSide;
using bench::SizeFigures;
using bench::Whereabouts;
using bench::WorldCounts;

constexpr float kDelta = bench::PourStage::kDelta;
int g_phaseFrames[] = {1200, 1200, 900};  // pour 20 s, held 20 s, cut 15 s
constexpr int kBlock = 10;
bool g_quietSleep = true;
bool g_freeze = true;  // --no-freeze: neither side freezes the quiet inside of big piles
bool g_readAhead = true;  // --no-read-ahead: the game's world steps Box2D without reading it through first
bool g_readAheadPlain = false;  // --read-ahead-plain: the plain world is read through as the game's is
bool g_ownPiles = false;  // --own-piles: the plain side cuts the rope under the pile it poured itself
int g_piles = 0;  // --piles=K: K piles at every size (0: as many as PilesFor gives)
int g_firstPile = 0;  // --first-pile=N: the piles' numbers start at N
bool g_series = false;  // --series: a census after every timed frame (outside its timing)
bool g_layout = false;  // --layout: how both worlds lie in memory at the end of each phase
bench::Eviction g_eviction;  // --evict-before-plain

// --warm-before-game: before each game frame, outside its timing, reads everything Box2D's step
// reads of the game's world (the world itself with its stack allocator, the bodies, fixtures,
// shapes, proxies, contacts and the broadphase tree), so that the game's step starts from the
// cache state the plain step finds. A diagnostic: Box2D's own step time then tells what of its
// slowness inside the game is the cache the rest of the frame leaves it.
bool g_warmBeforeGame = false;
class WorldWarmer final : public b2QueryCallback {
 public:
  void Run(const b2World& world) {
    engine::ReadThrough(&world, sizeof(b2World));
    for (const b2Body* body = world.GetBodyList(); body != nullptr; body = body->GetNext()) {
      engine::ReadThrough(body, sizeof(b2Body));
      for (const b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
        engine::ReadThrough(f, sizeof(b2Fixture));
        engine::ReadThrough(f->GetShape(), f->GetType() == b2Shape::e_polygon ? sizeof(b2PolygonShape) : sizeof(b2CircleShape));
        for (int child = 0; child < f->GetShape()->GetChildCount(); ++child) engine::ReadThrough(&f->GetAABB(child), sizeof(b2AABB));  // its proxies
      }
    }
    for (const b2Contact* c = world.GetContactList(); c != nullptr; c = c->GetNext()) engine::ReadThrough(c, sizeof(b2Contact));
    const b2AABB everything{{-1e9f, -1e9f}, {1e9f, 1e9f}};
    world.QueryAABB(this, everything);  // every node of the broadphase tree
  }
  bool ReportFixture(b2Fixture*) override { return true; }
};
WorldWarmer g_warmer;

// Runs `count` frames of `side`, timing each and counting allocations and heap growth (and, with
// TUMBIX_ALLOCATION_SITES set, recording where they come from under `label`).
// `also`, when given, takes the same figures (a row that is a part of the phase).
template <class Side>
void TimedFrames(Side& side, int count, PhaseFigures& figures, bench::HeapGrowth& heapGrowth, const char* label, PhaseFigures* also = nullptr) {
  bench::AllocationSites::Begin(label);
  const uint64_t news = bench::NewCount();
  const uint64_t mallocs = bench::MallocCount();
  const bench::HeapMark heap;
  for (int i = 0; i < count; ++i) {
    const auto before = std::chrono::steady_clock::now();
    side.BeforeFrame();
    const auto start = std::chrono::steady_clock::now();
    figures.beforeMs.push_back(std::chrono::duration<double, std::milli>(start - before).count());
    side.Frame();
    figures.ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    figures.stepMs.push_back(side.StepMs());
    side.AfterFrame();
    if (g_series) figures.census.push_back(side.TakeCensus());
    if (also != nullptr) {
      also->ms.push_back(figures.ms.back());
      also->stepMs.push_back(figures.stepMs.back());
      also->beforeMs.push_back(figures.beforeMs.back());
    }
  }
  figures.news += bench::NewCount() - news;
  figures.mallocs += bench::MallocCount() - mallocs;
  if (also != nullptr) {
    also->news += bench::NewCount() - news;
    also->mallocs += bench::MallocCount() - mallocs;
  }
  heapGrowth += heap.Growth();
  bench::AllocationSites::End();
}

// Notes when the pieces of `side` have all fallen asleep, `frames` into the phase.
template <class Side>
void NoteAsleep(const Side& side, PhaseFigures& figures, int frames) {
  if (figures.asleepAfter < 0.0 && side.Count().awake == 0) figures.asleepAfter = frames * static_cast<double>(kDelta);
}

// The game side: the stage in the real game, and where its pieces are.
class GameSide : public bench::PourStage {
 public:
  explicit GameSide(int pieces) : PourStage(pieces, g_quietSleep, g_readAhead) {
    scene().System<engine::PhysicsWorld>().SetFreezesPileInsides(g_freeze);
  }
  Whereabouts Count() const {
    Whereabouts w;
    for (const Ball* ball : pool().pooledBalls()) {
      const engine::GameObject* object = ball != nullptr ? &ball->gameObject() : nullptr;
      if (object == nullptr || !object->activeSelf()) continue;
      const engine::Vec3 p = object->transform().position();
      w.Count(p.x, p.y, !object->GetComponent<engine::RigidBody>()->IsSleeping());
    }
    w.bottle = HandedOut() - w.course - w.lost;
    return w;
  }
  b2World& world() const { return scene().System<engine::PhysicsWorld>().box2dWorld(); }
  // A step the world did not hand to Box2D (nothing awake, nothing changed) took Box2D no time.
  double StepMs() const {
    return scene().System<engine::PhysicsWorld>().lastStepSkipped() ? 0.0 : world().GetProfile().step;
  }
  void BeforeFrame() {
    if (g_warmBeforeGame) g_warmer.Run(world());
  }
  // The cut, and the frame after it (untimed), in which the rope's two halves enter the world:
  // the plain side copies them from there.
  void CutRope() {
    PourStage::CutRope();
    Frame();
    framesSinceCut_ = 1;
    held_.clear();
    for (ChildRopeView* half : scene().FindObjectsOfType<ChildRopeView>()) {
      for (const engine::Ref<engine::SphereCollider>& segment : half->colliders) held_.push_back(segment.Get());
      held_.push_back(half->hingeCollider.Get());
    }
    std::erase_if(held_, [](const engine::SphereCollider* c) { return c == nullptr || !c->isActiveAndEnabled(); });
  }
  // Outside the timing: notes the frame after the cut when the halves' colliders went.
  void AfterFrame() {
    if (framesSinceCut_ < 0 || ropeCollidersGoneAt_ >= 0) return;
    ++framesSinceCut_;
    if (std::none_of(held_.begin(), held_.end(), [](const engine::SphereCollider* c) { return c->isActiveAndEnabled(); })) {
      ropeCollidersGoneAt_ = framesSinceCut_;
    }
  }
  // Frames after the cut (the untimed one counted) at whose end the halves held nothing any
  // more; -1 until then.
  int ropeCollidersGoneAt() const { return ropeCollidersGoneAt_; }
  static bool IsPiece(const b2Body& body) {
    PieceState unused;
    return StateOf(body, unused);
  }
  // False for a body that is not a piece's.
  static bool StateOf(const b2Body& body, PieceState& state) {
    const auto* rb = reinterpret_cast<const engine::RigidBody*>(const_cast<b2Body&>(body).GetUserData().pointer);  // a read
    const Ball* ball = rb != nullptr ? rb->gameObject().GetComponent<Ball>() : nullptr;
    if (ball == nullptr) return false;
    // The stage's two Up boxes carry Point01 and Point02.
    state.flags = static_cast<unsigned>(ball->checkPointFlag & (CheckPointEnum::Point01 | CheckPointEnum::Point02));
    state.clock = rb->quietClock();
    return true;
  }
  Census TakeCensus() const { return Census::Of(world(), IsPiece); }

 private:
  int framesSinceCut_ = -1;
  int ropeCollidersGoneAt_ = -1;
  std::vector<const engine::SphereCollider*> held_;  // the halves' colliders in play after the cut
};

// ---- running ---------------------------------------------------------------------------------------

std::vector<SizeFigures> g_figures;

// The three phases of one pile (see PileFigures) on both sides; the first pile of a size also
// measures the memory per piece.
void RunPile(int pieces, int pileNumber, SizeFigures& f) {
  const bool measuresMemory = f.piles.empty();
  f.piles.emplace_back();
  PileFigures& p = f.piles.back();
  p.pile = pileNumber;
  GameSide game(pieces);
  const std::vector<engine::Vec3> block = bench::BlockPositions(pieces / 4, pileNumber);
  bench::HeapGrowth gameHeap, plainHeap;
  {
    const bench::HeapMark heap;
    game.HandOut(block);
    game.Frame();  // the bodies enter the world
    gameHeap += heap.Growth();
  }
  PlainSide plain(game.world(), pieces + pieces / 10, {g_quietSleep, g_freeze, g_readAheadPlain, &g_eviction});
  {
    const bench::HeapMark heap;  // from the course alone
    plain.HandOut(block);
    plain.Frame();
    plainHeap += heap.Growth();
  }
  for (int phase = 0; phase < kPhases; ++phase) {
    if (phase == 2) {  // the cut and one untimed frame on either side, the halves copied between
      if (!g_ownPiles) {
        p.pileCopy = plain.CopyPile(game.world(), game.HandedOut(), GameSide::StateOf);
        p.pileCopy.game = game.Count();
        p.pileCopied = true;
        if (g_layout) {
          bench::PrintLayout((std::to_string(pieces) + " pile copied, game").c_str(), game.world());
          bench::PrintLayout((std::to_string(pieces) + " pile copied, plain Box2D").c_str(), plain.world());
        }
      }
      game.CutRope();
      plain.CutRope(game.world(), GameSide::IsPiece);
      plain.Frame();
    }
    // The timings' room taken ahead, so that the harness allocates nothing in the timed frames.
    for (const int row : {phase, phase == 1 ? kAsleepRow : -1}) {
      if (row < 0) continue;
      for (PhaseFigures* figures : {&p.game[row], &p.plain[row]}) {
        figures->ms.reserve(static_cast<size_t>(g_phaseFrames[phase]));
        figures->stepMs.reserve(static_cast<size_t>(g_phaseFrames[phase]));
        figures->beforeMs.reserve(static_cast<size_t>(g_phaseFrames[phase]));
        if (g_series) figures->census.reserve(static_cast<size_t>(g_phaseFrames[phase]));
      }
    }
    const std::string gameLabel = std::to_string(pieces) + " " + kPhaseNames[phase] + " game";
    const std::string plainLabel = std::to_string(pieces) + " " + kPhaseNames[phase] + " plain Box2D";
    for (int frame = 0; frame < g_phaseFrames[phase]; frame += kBlock) {
      // Held frames once both piles sleep also count apart: the two fall asleep at different
      // moments, so the held medians alone compare an awake pile with a sleeping one.
      const bool asleep = phase == 1 && p.game[1].asleepAfter >= 0.0 && p.plain[1].asleepAfter >= 0.0;
      TimedFrames(game, kBlock, p.game[phase], gameHeap, gameLabel.c_str(), asleep ? &p.game[kAsleepRow] : nullptr);
      plain.DropRopeCollidersAt(game.ropeCollidersGoneAt());
      TimedFrames(plain, kBlock, p.plain[phase], plainHeap, plainLabel.c_str(), asleep ? &p.plain[kAsleepRow] : nullptr);
      NoteAsleep(game, p.game[phase], frame + kBlock);
      NoteAsleep(plain, p.plain[phase], frame + kBlock);
    }
    p.game[phase].end = game.Count();
    p.plain[phase].end = plain.Count();
    const engine::physics_detail::PileFreeze& ours = game.scene().System<engine::PhysicsWorld>().pileFreeze();
    const engine::physics_detail::PileFreeze& plainOnes = plain.freeze();
    if (ours.frozenSoFar() > 0 || plainOnes.frozenSoFar() > 0) {  // only big worlds freeze
      const auto n = [](uint64_t count) { return static_cast<unsigned long long>(count); };
      std::fprintf(stderr, "%d %s, game / plain Box2D: frozen %zu / %zu (frozen so far %llu / %llu, thawed %llu / %llu)\n", pieces,
                   kPhaseNames[phase], ours.frozenCount(), plainOnes.frozenCount(), n(ours.frozenSoFar()), n(plainOnes.frozenSoFar()),
                   n(ours.thawedSoFar()), n(plainOnes.thawedSoFar()));
    }
    if (g_layout) {
      bench::PrintLayout((std::to_string(pieces) + " " + kPhaseNames[phase] + " game").c_str(), game.world());
      bench::PrintLayout((std::to_string(pieces) + " " + kPhaseNames[phase] + " plain Box2D").c_str(), plain.world());
    }
    p.game[phase].world = WorldCounts::Of(game.world());
    p.plain[phase].world = WorldCounts::Of(plain.world());
    if (phase == 1) {
      p.game[kAsleepRow].end = p.game[1].end;
      p.plain[kAsleepRow].end = p.plain[1].end;
      p.game[kAsleepRow].world = p.game[1].world;
      p.plain[kAsleepRow].world = p.plain[1].world;
      p.game[kAsleepRow].asleepAfter = p.game[1].asleepAfter;
      p.plain[kAsleepRow].asleepAfter = p.plain[1].asleepAfter;
    }
    if (phase == 1 && measuresMemory) {  // the held pile: every piece in the world with its contacts
      // Box2D's own blocks on either side: the game's world reuses those the start screen's
      // pieces left in its block allocator, which the plain world has to take anew, so the
      // plain side's count is Box2D's cost of a piece, and ours is the rest of the game's heap.
      f.box2dBytes = static_cast<double>(plainHeap.box2d) / plain.HandedOut();
      f.gameBox2dBytes = static_cast<double>(gameHeap.box2d) / game.HandedOut();
      f.ourBytes = (game.poolBytes() + static_cast<double>(gameHeap.ours)) / game.HandedOut();
      f.viewRoomBytes = static_cast<double>(game.viewRoomBytes());
    }
  }
  if (measuresMemory) {
    f.cloneBytes = game.cloneBytes();
    f.gameHanded = game.HandedOut();
    f.plainHanded = plain.HandedOut();
  }
}

// The piles run for `pieces` (--piles=K sets them for every size): several where a pile is
// cheap, as the drain after the cut is one chaotic sample of many a frame could be.
int PilesFor(int pieces) {
  if (g_piles > 0) return g_piles;
  return pieces <= 1000 ? 8 : pieces <= 3000 ? 3 : 1;
}

void RunSize(benchmark::State& state, int pieces) {
  SizeFigures f;
  f.pieces = pieces;
  for (auto _ : state) {
    for (int i = 0; i < PilesFor(pieces); ++i) RunPile(pieces, g_firstPile + i, f);
  }
  f.Pool();
  for (int phase = 0; phase < kRows; ++phase) {
    if (f.game[phase].ms.empty()) continue;
    const std::string p = kPhaseNames[phase];
    state.counters[p + "_ms"] = f.game[phase].Percentile(50);
    state.counters[p + "_box2d_ms"] = f.plain[phase].Percentile(50);
    state.counters[p + "_ratio"] = f.game[phase].Percentile(50) / f.plain[phase].Percentile(50);
    state.counters[p + "_mean_ratio"] = f.game[phase].Mean() / f.plain[phase].Mean();
  }
  g_figures.push_back(std::move(f));
}

// The frame's fixed cost: the stage in play with its HUD, camera, UI, tasks and tweens and the
// draw list, and a handful of pieces asleep on the rope, timed frame by frame.
void FixedCost(benchmark::State& state) {
  constexpr int kPieces = 40;
  GameSide game(kPieces);
  game.HandOut(bench::BlockPositions(kPieces / 4));
  for (int frame = 0; frame < 3600 && (frame < 600 || game.Count().awake > 0); ++frame) game.Frame();
  const uint64_t news = bench::NewCount();
  for (auto _ : state) game.Frame();
  state.counters["new_per_frame"] = static_cast<double>(bench::NewCount() - news) / static_cast<double>(state.iterations());
  state.counters["pieces"] = game.HandedOut();
  state.counters["awake"] = game.Count().awake;
}

}  // namespace

// The flags that only switch a setting.
struct Switch {
  const char* name;
  bool* setting;
  bool value;
};
const Switch* FindSwitch(const char* arg) {
  static const Switch kSwitches[] = {
      {"--warm-before-game", &g_warmBeforeGame, true}, {"--layout", &g_layout, true},
      {"--no-read-ahead", &g_readAhead, false},        {"--read-ahead-plain", &g_readAheadPlain, true},
      {"--own-piles", &g_ownPiles, true},              {"--no-quiet-sleep", &g_quietSleep, false},
      {"--no-freeze", &g_freeze, false},
  };
  for (const Switch& flag : kSwitches) {
    if (std::strcmp(arg, flag.name) == 0) return &flag;
  }
  return nullptr;
}

int main(int argc, char** argv) {
  std::vector<int> sizes = {1000, 3000, 10000};
  const char* csvPath = nullptr;
  const char* seriesPath = nullptr;
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--sizes=", 8) == 0) {
      sizes.clear();
      for (const char* p = argv[i] + 8; *p != '\0';) {
        sizes.push_back(std::atoi(p));
        p = std::strchr(p, ',');
        if (p == nullptr) break;
        ++p;
      }
    } else if (std::strncmp(argv[i], "--csv=", 6) == 0) {
      csvPath = argv[i] + 6;
    } else if (std::strncmp(argv[i], "--phase-frames=", 15) == 0) {  // for a quick look: fewer frames per phase
      for (int& frames : g_phaseFrames) frames = std::max(kBlock, std::atoi(argv[i] + 15) / kBlock * kBlock);
    } else if (std::strncmp(argv[i], "--piles=", 8) == 0) {
      g_piles = std::max(1, std::atoi(argv[i] + 8));
    } else if (std::strncmp(argv[i], "--first-pile=", 13) == 0) {
      g_firstPile = std::max(0, std::atoi(argv[i] + 13));
    } else if (std::strncmp(argv[i], "--evict-before-plain=", 21) == 0) {
      g_eviction.Resize(static_cast<size_t>(std::max(0, std::atoi(argv[i] + 21))) << 20);
    } else if (std::strncmp(argv[i], "--series=", 9) == 0) {
      seriesPath = argv[i] + 9;
      g_series = true;
    } else if (const Switch* flag = FindSwitch(argv[i])) {
      *flag->setting = flag->value;
    } else {
      rest.push_back(argv[i]);
    }
  }
  for (int pieces : sizes) {
    benchmark::RegisterBenchmark(("GameFrame/" + std::to_string(pieces)).c_str(), [=](benchmark::State& s) { RunSize(s, pieces); })
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RegisterBenchmark("GameFrame/fixed_cost", FixedCost)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
  int restCount = static_cast<int>(rest.size());
  benchmark::Initialize(&restCount, rest.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  bench::PrintAndSave(csvPath, g_figures, g_warmBeforeGame || g_eviction.size() > 0);
  if (seriesPath != nullptr) bench::WriteSeries(seriesPath, g_figures);
  bench::AllocationSites::Print(stderr);
  return 0;
}
