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
// see PlainSide::CopyPile), so that both sides drain the same pile: the two worlds pour apart
// (their chaos differs) and end the held phase with different piles. From the same pile they still
// drain apart: Box2D's solver takes the contacts in the order each world made them,
// and a difference in the last bits grows (at 1,000 pieces the flow through the neck differs by a
// few percent and the last piece leaves 0 to 15 frames apart), so a phase's median that falls in
// the drain's tail still compares frames with different numbers of pieces running; the frames
// grouped by the pieces awake (--series) do not. With --own-piles each side cuts under the pile it
// poured itself instead. At the cut the game runs one frame untimed, in which the rope's two halves
// enter its world; the plain side then removes the intact rope, copies the halves from the game's
// world as they hang there (bodies, fixtures, joints), runs its own untimed frame, and drops the
// halves' colliders in the same frame after the cut as the game does. The two sides take turns in
// blocks of 10 frames, so that the noise of a shared machine weighs on both alike.
//
// A fourth row, "asleep", takes the held frames from the first block after both piles sleep:
// the two sides fall asleep at different moments, so the held medians alone can set a sleeping
// pile against an awake one.
//
// Per size and phase it reports, for each side: ms per frame (median, p95), the ratio of the
// medians and that of the means (the phase's whole time: after the cut at 1,000 pieces about 40% of
// the frames find the world empty, so the median falls in the drain's tail, where the two drains'
// drift moves it; the mean weighs every frame), operator new and malloc calls per frame (and our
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
//                    [--read-ahead-plain] [--series=FILE] [--own-piles]
//
// --series writes every timed frame of both sides to FILE (ms, Box2D's step, the pieces in the
// world and those awake, the cut rope's awake links, contacts), from a walk of each world after
// the frame, outside its timing; and prints a third table: the cut's frames grouped by the
// pieces awake after them, so that the two sides are compared with as many pieces running. The
// worlds drain at their own pace after the cut (the phase's median frame of one may hold more
// pieces still running than the other's); the cut rope's two halves hang in both. Below it, the
// frames from which each side has no piece awake, and no piece left.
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
#include <cstring>
#include <cmath>
#include <map>
#include <numeric>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "bench/support/allocation_count.h"
#include "bench/support/allocation_sites.h"
#include "bench/support/malloc_count.h"
#include "bench/support/pour_stage.h"
#include "course/ball.h"
#include "course/child_rope_view.h"
#include "engine/core/prefetch.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/quiet_sleep.h"
#include "engine/physics/read_ahead.h"

namespace {

using engine::physics_detail::QuietClock;
using engine::physics_detail::QuietSleep;

constexpr float kDelta = bench::PourStage::kDelta;
int g_phaseFrames[] = {1200, 1200, 900};  // pour 20 s, held 20 s, cut 15 s
constexpr int kBlock = 10;
// The three phases, and a fourth row: the held phase's frames once both piles sleep.
constexpr const char* kPhaseNames[] = {"pour", "held", "cut", "asleep"};
constexpr int kPhases = 3;
constexpr int kRows = 4;
constexpr int kAsleepRow = 3;
bool g_quietSleep = true;
bool g_readAhead = true;  // --no-read-ahead: the game's world steps Box2D without reading it through first
bool g_readAheadPlain = false;  // --read-ahead-plain: the plain world is read through as the game's is
bool g_ownPiles = false;  // --own-piles: the plain side cuts the rope under the pile it poured itself

// Memory written before each plain frame (--evict-before-plain), one byte a cache line.
class Eviction {
 public:
  void Resize(size_t bytes) { bytes_.assign(bytes, 0); }
  size_t size() const { return bytes_.size(); }
  void Run() {
    ++round_;
    for (size_t i = 0; i < bytes_.size(); i += 64) bytes_[i] = round_;
  }

 private:
  std::vector<char> bytes_;
  char round_ = 0;
};
Eviction g_eviction;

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

// What Box2D holds at the end of a phase: the broadphase's proxies, its contacts (pairs whose
// boxes overlap) and those of them that touch.
struct WorldCounts {
  int proxies = 0, contacts = 0, touching = 0;
  static WorldCounts Of(const b2World& world) {
    WorldCounts n;
    n.proxies = world.GetProxyCount();
    for (const b2Contact* c = world.GetContactList(); c != nullptr; c = c->GetNext()) {
      ++n.contacts;
      if (c->IsTouching()) ++n.touching;
    }
    return n;
  }
};

// Where a piece is at the end of a phase.
struct Whereabouts {
  int bottle = 0, course = 0, lost = 0, awake = 0;
  // Below the floor or outside the walls: it fell out of the course.
  void Count(float x, float y, bool awakeNow) {
    if (y < -35.0f || x < -21.0f || x > 21.0f) {
      ++lost;
    } else {
      ++course;
    }
    if (awakeNow) ++awake;
  }
};

// What a world holds after a frame, for --series: its pieces (dynamic bodies in the simulation
// that `isPiece` takes for pieces; all of them without it), those of them awake, the other
// dynamic bodies awake (the game's cut rope), its contacts and those that touch.
struct Census {
  int pieces = 0, awake = 0, otherAwake = 0, contacts = 0, touching = 0;
  static Census Of(const b2World& world, bool (*isPiece)(const b2Body&) = nullptr) {
    Census n;
    for (const b2Body* body = world.GetBodyList(); body != nullptr; body = body->GetNext()) {
      if (body->GetType() != b2_dynamicBody || !body->IsEnabled()) continue;
      if (isPiece != nullptr && !isPiece(*body)) {
        if (body->IsAwake()) ++n.otherAwake;
        continue;
      }
      ++n.pieces;
      if (body->IsAwake()) ++n.awake;
    }
    for (const b2Contact* c = world.GetContactList(); c != nullptr; c = c->GetNext()) {
      ++n.contacts;
      if (c->IsTouching()) ++n.touching;
    }
    return n;
  }
};
bool g_series = false;  // --series: a census after every timed frame (outside its timing)

// --layout: how a world's lists lie in memory at the end of each phase. Box2D walks its body list
// and its contact list every step, and from each contact reaches two fixtures, their shapes, their
// proxies and their bodies; a walk whose next element sits just after the last runs from the
// cache, one that jumps about the heap waits on memory. For each list: the elements, how many
// follow the one before within 256 bytes (either way), and the 4 KB pages they cover.
bool g_layout = false;
class AddressWalk {
 public:
  void Add(const void* p) {
    const auto at = reinterpret_cast<uintptr_t>(p);
    if (n_ > 0 && (at > last_ ? at - last_ : last_ - at) <= 256) ++near_;
    last_ = at;
    ++n_;
    pages_.push_back(at >> 12);
  }
  void Print(const char* what) {
    std::sort(pages_.begin(), pages_.end());
    const size_t pages = static_cast<size_t>(std::unique(pages_.begin(), pages_.end()) - pages_.begin());
    std::printf("  %-22s %7zu, %5.1f%% next to the one before, %6zu pages (%.1f a page)\n", what, n_, n_ > 1 ? 100.0 * near_ / (n_ - 1) : 0.0, pages,
                pages > 0 ? static_cast<double>(n_) / pages : 0.0);
  }

 private:
  size_t n_ = 0, near_ = 0;
  uintptr_t last_ = 0;
  std::vector<uintptr_t> pages_;
};

void PrintLayout(const char* label, const b2World& world) {
  int kinds[3][2] = {};  // body type, enabled
  int fixtures[4][2] = {};  // shape type, sensor
  AddressWalk bodies, awake, fixtureWalk, shapes;
  for (const b2Body* body = world.GetBodyList(); body != nullptr; body = body->GetNext()) {
    ++kinds[body->GetType()][body->IsEnabled() ? 1 : 0];
    bodies.Add(body);
    if (body->IsAwake() && body->GetType() == b2_dynamicBody) awake.Add(body);
    for (const b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
      ++fixtures[f->GetType()][f->IsSensor() ? 1 : 0];
      fixtureWalk.Add(f);
      shapes.Add(f->GetShape());
    }
  }
  AddressWalk contacts, touching, contactBodies, contactFixtures;
  for (const b2Contact* c = world.GetContactList(); c != nullptr; c = c->GetNext()) {
    contacts.Add(c);
    if (c->IsTouching()) touching.Add(c);
    contactFixtures.Add(c->GetFixtureA());
    contactFixtures.Add(c->GetFixtureB());
    contactBodies.Add(c->GetFixtureA()->GetBody());
    contactBodies.Add(c->GetFixtureB()->GetBody());
  }
  std::printf("%s: bodies static %d, kinematic %d (%d disabled), dynamic %d (%d disabled); fixtures circle %d (%d sensors), edge %d (%d), "
              "polygon %d (%d), chain %d (%d); joints %d\n",
              label, kinds[b2_staticBody][1] + kinds[b2_staticBody][0], kinds[b2_kinematicBody][1], kinds[b2_kinematicBody][0],
              kinds[b2_dynamicBody][1], kinds[b2_dynamicBody][0], fixtures[b2Shape::e_circle][0] + fixtures[b2Shape::e_circle][1],
              fixtures[b2Shape::e_circle][1], fixtures[b2Shape::e_edge][0] + fixtures[b2Shape::e_edge][1], fixtures[b2Shape::e_edge][1],
              fixtures[b2Shape::e_polygon][0] + fixtures[b2Shape::e_polygon][1], fixtures[b2Shape::e_polygon][1],
              fixtures[b2Shape::e_chain][0] + fixtures[b2Shape::e_chain][1], fixtures[b2Shape::e_chain][1], world.GetJointCount());
  bodies.Print("body list");
  awake.Print("awake dynamic bodies");
  fixtureWalk.Print("their fixtures");
  shapes.Print("their shapes");
  contacts.Print("contact list");
  touching.Print("touching contacts");
  contactFixtures.Print("contacts' fixtures");
  contactBodies.Print("contacts' bodies");
}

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
};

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

// What a piece keeps beside its body that the plain side copies with the pile: the Up boxes it
// has passed (bit 1 the first, bit 2 the second) and its quiet clock.
struct PieceState {
  unsigned flags = 0;
  QuietClock clock;
};

// The game side: the stage in the real game, and where its pieces are.
class GameSide : public bench::PourStage {
 public:
  explicit GameSide(int pieces) : PourStage(pieces, g_quietSleep, g_readAhead) {}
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

// ---- plain Box2D ---------------------------------------------------------------------------------

enum class Role : uintptr_t { None, Cap, Up1, Up2, Line, Rope };

Role RoleOf(const engine::Collider& c) {
  const std::string path = c.gameObject().path();
  const auto has = [&](const char* part) { return path.find(part) != std::string::npos; };
  if (has("/Rope/Intact/")) return Role::Rope;
  if (!c.isTrigger()) return Role::None;
  if (has("/Cap")) return Role::Cap;
  if (has("/UpBox1")) return Role::Up1;
  if (has("/UpBox2")) return Role::Up2;
  if (has("/Line")) return Role::Line;
  return Role::None;
}

class PlainSide final : public b2ContactListener {
 public:
  // The course copied from the game's world (its bodies that are not pieces), and a piece's
  // body and shape taken from the game's first piece.
  PlainSide(b2World& game, int capacity) : world_(game.GetGravity()) {
    world_.SetAllowSleeping(true);
    world_.SetContinuousPhysics(false);
    world_.SetContactListener(this);
    pieces_.reserve(static_cast<size_t>(capacity));
    began_.reserve(1024);
    const b2Body* model = nullptr;
    for (b2Body* body = game.GetBodyList(); body != nullptr; body = body->GetNext()) {
      if (body->GetType() == b2_dynamicBody) {
        if (model == nullptr) model = body;
        continue;
      }
      b2BodyDef def;
      def.type = body->GetType();
      def.position = body->GetPosition();
      def.angle = body->GetAngle();
      b2Body* copy = world_.CreateBody(&def);
      copies_.push_back({body, copy});
      for (b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
        const auto* collider = reinterpret_cast<const engine::Collider*>(f->GetUserData().pointer);
        const Role role = collider != nullptr ? RoleOf(*collider) : Role::None;
        b2FixtureDef fixture = FixtureLike(*f);
        fixture.userData.pointer = static_cast<uintptr_t>(role);
        copy->CreateFixture(&fixture);
        if (role == Role::Rope && (rope_.empty() || rope_.back() != copy)) rope_.push_back(copy);
      }
    }
    if (model == nullptr || model->GetFixtureList()->GetType() != b2Shape::e_circle) throw std::runtime_error("the game has no round piece in play to copy");
    // Kept as they are now: the game's body goes when its piece leaves play.
    model->GetMassData(&pieceMass_);
    pieceShape_ = *static_cast<const b2CircleShape*>(model->GetFixtureList()->GetShape());
    pieceFixture_ = FixtureLike(*model->GetFixtureList());
    pieceFixture_.shape = &pieceShape_;
    pieceLinearDamping_ = model->GetLinearDamping();
    pieceAngularDamping_ = model->GetAngularDamping();
  }

  void HandOut(const std::vector<engine::Vec3>& positions) {
    for (const engine::Vec3& p : positions) Spawn({p.x, p.y}, 0);
  }

  // What the copy of a pile found: each side's pieces (in the bottle, on the course, lost,
  // awake), the largest difference between a piece here and its model in place, angle and
  // velocity, what the two worlds hold, and the contacts that took their impulses from the game's.
  struct PileCopy {
    Whereabouts game, plain;
    float place = 0.0f, angle = 0.0f, speed = 0.0f;
    int asleepApart = 0;  // pieces awake on one side and asleep on the other
    WorldCounts gameWorld, plainWorld;
    int warmStarted = 0;
  };

  // The pile the game's world holds now becomes ours: our pieces go, and each piece there comes
  // in as it is (place, angle, velocities, shapes and mass, the boxes it has passed, its quiet
  // clock, its broadphase boxes), the pieces gone into the bottle counted as there. A step of no
  // time then finds the contacts and which of them touch, outside the timing, so that the first
  // timed step does not create them: Box2D solves nothing in a step of dt 0 and updates only
  // contacts with a body awake, so every piece is awake for it. Each contact then takes the impulses of the same
  // contact in the game's world (where the solver's warm start begins), and the pieces asleep
  // there fall asleep here. Box2D's own sleep timer cannot be read: it starts at 0 for a piece
  // awake (a piece asleep has 0 on both sides). Bodies go into our list in the game's order.
  PileCopy CopyPile(const b2World& game, int handedOut, bool (*stateOf)(const b2Body&, PieceState&)) {
    for (Piece& piece : pieces_) {
      if (piece.body != nullptr) world_.DestroyBody(piece.body);
    }
    pieces_.clear();
    std::vector<const b2Body*> models;
    PieceState state;
    for (const b2Body* body = game.GetBodyList(); body != nullptr; body = body->GetNext()) {
      if (body->GetType() == b2_dynamicBody && body->IsEnabled() && stateOf(*body, state)) models.push_back(body);
    }
    if (models.size() > static_cast<size_t>(handedOut)) throw std::runtime_error("the game holds more pieces than it handed out");
    pieces_.reserve(static_cast<size_t>(handedOut));  // the entries stay where they are from here on
    std::unordered_map<const b2Fixture*, const b2Fixture*> modelOf;  // our fixtures, and the game's they copy
    for (const auto& [from, to] : copies_) MapFixtures(*from, *to, modelOf);
    std::vector<std::pair<const b2Body*, Piece*>> made;
    for (auto it = models.rbegin(); it != models.rend(); ++it) {  // Box2D lists a new body first
      pieces_.push_back({});
      Piece& piece = pieces_.back();
      stateOf(**it, state);
      piece.flags = state.flags;
      piece.clock.time = state.clock.time;
      piece.clock.bigPileTime = state.clock.bigPileTime;
      piece.body = CopyBody(**it, piece, true);
      piece.x = piece.body->GetPosition().x;
      piece.y = piece.body->GetPosition().y;
      piece.angle = piece.body->GetAngle();
      MapFixtures(**it, *piece.body, modelOf);
      made.push_back({*it, &piece});
    }
    inBottle_ = handedOut - static_cast<int>(models.size());
    pieces_.resize(static_cast<size_t>(handedOut));  // the rest went into the bottle
    for (const auto& [model, piece] : made) WidenBoxes(game, *piece->body, modelOf);
    world_.Step(0.0f, engine::PhysicsWorld::kVelocityIterations, engine::PhysicsWorld::kPositionIterations);
    began_.clear();  // the game's pieces inside a trigger entered it before
    PileCopy check;
    check.warmStarted = WarmStart(game, modelOf);
    for (const auto& [model, piece] : made) {
      if (!model->IsAwake()) piece->body->SetAwake(false);
      const b2Body& ours = *piece->body;
      check.place = std::max(check.place, (ours.GetPosition() - model->GetPosition()).Length());
      check.angle = std::max(check.angle, std::abs(ours.GetAngle() - model->GetAngle()));
      check.speed = std::max({check.speed, (ours.GetLinearVelocity() - model->GetLinearVelocity()).Length(),
                              std::abs(ours.GetAngularVelocity() - model->GetAngularVelocity())});
      if (ours.IsAwake() != model->IsAwake()) ++check.asleepApart;
    }
    check.plain = Count();
    check.plainWorld = WorldCounts::Of(world_);
    check.gameWorld = WorldCounts::Of(game);
    return check;
  }

  void BeforeFrame() { g_eviction.Run(); }
  void AfterFrame() {}
  void Frame() {
    if (framesSinceCut_ >= 0 && ++framesSinceCut_ == ropeCollidersGoneAt_) DropRopeColliders();
    if (g_readAheadPlain) engine::physics_detail::ReadAhead(world_);
    world_.Step(kDelta, engine::PhysicsWorld::kVelocityIterations, engine::PhysicsWorld::kPositionIterations);
    for (Piece& piece : pieces_) {
      if (piece.body == nullptr || !piece.body->IsAwake()) continue;
      b2Vec2 v = piece.body->GetLinearVelocity();
      const float speedSquared = v.LengthSquared();
      if (speedSquared > kMaxSpeed * kMaxSpeed) piece.body->SetLinearVelocity((kMaxSpeed / std::sqrt(speedSquared)) * v);
      piece.x = piece.body->GetPosition().x;
      piece.y = piece.body->GetPosition().y;
      piece.angle = piece.body->GetAngle();
    }
    if (g_quietSleep) {
      sleep_.AfterStep(world_, kDelta, [](b2Body& body) { return &reinterpret_cast<Piece*>(body.GetUserData().pointer)->clock; });
    }
    for (const Entry& e : began_) Enter(e);
    began_.clear();
    for (Piece& piece : pieces_) {  // the pieces' own limits, as Ball::LimitVelocity sets them
      if (piece.body == nullptr || !piece.body->IsAwake()) continue;
      const b2Vec2 v = piece.body->GetLinearVelocity();
      const b2Vec2 limited(std::clamp(v.x, -Ball::kMaxSideSpeed, Ball::kMaxSideSpeed), std::clamp(v.y, -Ball::kMaxFallSpeed, Ball::kMaxRiseSpeed));
      if (limited.x != v.x || limited.y != v.y) piece.body->SetLinearVelocity(limited);
    }
  }

  // The intact rope goes, and the two halves hanging in the game's world after its cut come in
  // as they are there (bodies, fixtures, the joints between them and to the course), given
  // quiet clocks as the game's bodies have.
  void CutRope(b2World& game, bool (*isPiece)(const b2Body&)) {
    // The intact rope's shapes go; so does a body of the course the game's world no longer has
    // (its place there may hold one of the halves now: the halves are the only bodies the cut
    // added, all of them dynamic).
    for (b2Body* body : rope_) {
      for (b2Fixture* f = body->GetFixtureList(); f != nullptr;) {
        b2Fixture* next = f->GetNext();
        if (static_cast<Role>(f->GetUserData().pointer) == Role::Rope) body->DestroyFixture(f);
        f = next;
      }
    }
    rope_.clear();
    std::erase_if(copies_, [&](const std::pair<const b2Body*, b2Body*>& copy) {
      for (const b2Body* body = game.GetBodyList(); body != nullptr; body = body->GetNext()) {
        if (body == copy.first && body->GetType() != b2_dynamicBody) return false;
      }
      world_.DestroyBody(copy.second);
      return true;
    });
    size_t halves = 0;
    for (b2Body* body = game.GetBodyList(); body != nullptr; body = body->GetNext()) {
      if (body->GetType() == b2_dynamicBody && body->IsEnabled() && !isPiece(*body)) ++halves;
    }
    halves_.reserve(halves);  // pointers to the halves' entries stay valid
    for (b2Body* body = game.GetBodyList(); body != nullptr; body = body->GetNext()) {
      if (body->GetType() != b2_dynamicBody || !body->IsEnabled() || isPiece(*body)) continue;
      halves_.push_back({});
      Piece& half = halves_.back();
      half.flags = kRopeFlag;
      half.body = CopyBody(*body, half, body->IsAwake());
      copies_.push_back({body, half.body});
    }
    const auto copyOf = [&](const b2Body* body) -> b2Body* {
      for (const auto& [from, to] : copies_) {
        if (from == body) return to;
      }
      return nullptr;
    };
    for (b2Joint* joint = game.GetJointList(); joint != nullptr; joint = joint->GetNext()) {
      if (joint->GetType() != e_revoluteJoint) throw std::runtime_error("the rope holds a joint the copy does not know");
      auto& pin = *static_cast<b2RevoluteJoint*>(joint);
      b2RevoluteJointDef def;
      def.bodyA = copyOf(pin.GetBodyA());
      def.bodyB = copyOf(pin.GetBodyB());
      if (def.bodyA == nullptr || def.bodyB == nullptr) throw std::runtime_error("a joint of the rope holds a body that was not copied");
      def.localAnchorA = pin.GetLocalAnchorA();
      def.localAnchorB = pin.GetLocalAnchorB();
      def.referenceAngle = pin.GetReferenceAngle();
      def.enableLimit = pin.IsLimitEnabled();
      def.lowerAngle = pin.GetLowerLimit();
      def.upperAngle = pin.GetUpperLimit();
      def.enableMotor = pin.IsMotorEnabled();
      def.motorSpeed = pin.GetMotorSpeed();
      def.maxMotorTorque = pin.GetMaxMotorTorque();
      def.collideConnected = pin.GetCollideConnected();
      world_.CreateJoint(&def);
    }
    framesSinceCut_ = 0;
  }
  // The game switches the halves' colliders off a while after the cut; so does this side, at the
  // end of the same frame after the cut (known once the game has run it).
  void DropRopeCollidersAt(int framesAfterCut) { ropeCollidersGoneAt_ = framesAfterCut; }

  Whereabouts Count() const {
    Whereabouts w;
    w.bottle = inBottle_;
    for (const Piece& piece : pieces_) {
      if (piece.body != nullptr) w.Count(piece.x, piece.y, piece.body->IsAwake());
    }
    return w;
  }
  int HandedOut() const { return static_cast<int>(pieces_.size()); }
  const b2World& world() const { return world_; }
  double StepMs() const { return world_.GetProfile().step; }
  Census TakeCensus() const {
    return Census::Of(world_, [](const b2Body& body) {
      const auto* piece = reinterpret_cast<const Piece*>(const_cast<b2Body&>(body).GetUserData().pointer);  // a read
      return piece != nullptr && (piece->flags & kRopeFlag) == 0;
    });
  }

  void BeginContact(b2Contact* contact) override {
    b2Fixture* a = contact->GetFixtureA();
    b2Fixture* b = contact->GetFixtureB();
    if (b->IsSensor()) std::swap(a, b);
    if (!a->IsSensor() || b->GetBody()->GetType() != b2_dynamicBody) return;
    if ((reinterpret_cast<const Piece*>(b->GetBody()->GetUserData().pointer)->flags & kRopeFlag) != 0) return;  // the rope's halves
    began_.push_back({static_cast<Role>(a->GetUserData().pointer), reinterpret_cast<Piece*>(b->GetBody()->GetUserData().pointer)});
  }

 private:
  static constexpr float kMaxSpeed = 20.0f;
  static constexpr unsigned kRopeFlag = 1u << 31;  // an entry of the rope's halves, not a piece

  struct Piece {
    b2Body* body = nullptr;
    unsigned flags = 0;
    float x = 0, y = 0, angle = 0;
    QuietClock clock;
  };
  struct Entry {
    Role role;
    Piece* piece;
  };

  // A dynamic body of ours as `body` is in the game's world (its place, motion, settings, shapes
  // and mass), for `entry`.
  b2Body* CopyBody(const b2Body& body, Piece& entry, bool awake) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = body.GetPosition();
    def.angle = body.GetAngle();
    def.linearVelocity = body.GetLinearVelocity();
    def.angularVelocity = body.GetAngularVelocity();
    def.linearDamping = body.GetLinearDamping();
    def.angularDamping = body.GetAngularDamping();
    def.gravityScale = body.GetGravityScale();
    def.fixedRotation = body.IsFixedRotation();
    def.bullet = body.IsBullet();
    def.allowSleep = body.IsSleepingAllowed();
    def.awake = awake;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&entry);
    b2Body* copy = world_.CreateBody(&def);
    for (const b2Fixture* f = body.GetFixtureList(); f != nullptr; f = f->GetNext()) {
      const b2FixtureDef fixture = FixtureLike(*f);
      copy->CreateFixture(&fixture);
    }
    b2MassData mass;
    body.GetMassData(&mass);
    copy->SetMassData(&mass);
    return copy;
  }

  // Gives the broadphase boxes of our `copy` the size of those of the game's body. Box2D keeps a
  // box around each shape, widened by a margin and stretched along the way the shape last moved,
  // and keeps it while the shape stays inside it; pairs of overlapping boxes are the contacts. A
  // new shape's box has the margin alone, so that without this our pile would start with a tenth
  // fewer contacts (untouching ones) than the game's. Box2D makes a box the one asked for, widened
  // by its margin, once the shape has left its old box: first a box far away, then the game's.
  void WidenBoxes(const b2World& game, b2Body& copy, const std::unordered_map<const b2Fixture*, const b2Fixture*>& modelOf) {
    const b2BroadPhase& theirs = game.GetContactManager().m_broadPhase;
    auto& ours = const_cast<b2BroadPhase&>(world_.GetContactManager().m_broadPhase);  // our own world's, its boxes alone changed
    const b2Vec2 margin(b2_aabbExtension, b2_aabbExtension);
    const b2AABB away{{1e6f, 1e6f}, {1e6f + 1.0f, 1e6f + 1.0f}};
    for (b2Fixture* f = copy.GetFixtureList(); f != nullptr; f = f->GetNext()) {
      const b2Fixture& model = *modelOf.at(f);
      for (int child = 0; child < f->GetShape()->GetChildCount(); ++child) {
        const b2AABB& box = theirs.GetFatAABB(ProxyId(model, child));
        ours.MoveProxy(ProxyId(*f, child), away, b2Vec2_zero);
        ours.MoveProxy(ProxyId(*f, child), {box.lowerBound + margin, box.upperBound - margin}, b2Vec2_zero);
      }
    }
  }
  // Box2D's id of a shape's box: a fixture hands out its proxy's first member, the shape's tight box.
  static int32 ProxyId(const b2Fixture& f, int child) { return reinterpret_cast<const b2FixtureProxy*>(&f.GetAABB(child))->proxyId; }

  // Pairs the fixtures of our `copy` with those of the game's `body` it was made from (Box2D lists
  // a new fixture first, so ours come in the reverse order).
  static void MapFixtures(const b2Body& body, const b2Body& copy, std::unordered_map<const b2Fixture*, const b2Fixture*>& modelOf) {
    std::vector<const b2Fixture*> theirs;
    for (const b2Fixture* f = body.GetFixtureList(); f != nullptr; f = f->GetNext()) theirs.push_back(f);
    for (const b2Fixture* f = copy.GetFixtureList(); f != nullptr; f = f->GetNext()) {
      if (theirs.empty() || theirs.back()->GetType() != f->GetType()) throw std::runtime_error("a copied body's shapes differ from the game's");
      modelOf[f] = theirs.back();
      theirs.pop_back();
    }
    if (!theirs.empty()) throw std::runtime_error("a copied body lacks some of the game's shapes");
  }

  // Each of our contacts takes the normal and friction impulses of the same contact in the game's
  // world, point by point (the same features); the number of contacts found there.
  int WarmStart(const b2World& game, const std::unordered_map<const b2Fixture*, const b2Fixture*>& modelOf) {
    using Key = std::tuple<const b2Fixture*, int, const b2Fixture*, int>;
    const auto key = [](const b2Fixture* a, int childA, const b2Fixture* b, int childB) {  // either order
      return std::less<const b2Fixture*>()(b, a) ? Key(b, childB, a, childA) : Key(a, childA, b, childB);
    };
    std::map<Key, const b2Contact*> theirs;
    for (const b2Contact* c = game.GetContactList(); c != nullptr; c = c->GetNext()) {
      theirs.emplace(key(c->GetFixtureA(), c->GetChildIndexA(), c->GetFixtureB(), c->GetChildIndexB()), c);
    }
    int found = 0;
    for (b2Contact* c = world_.GetContactList(); c != nullptr; c = c->GetNext()) {
      const auto a = modelOf.find(c->GetFixtureA()), b = modelOf.find(c->GetFixtureB());
      if (a == modelOf.end() || b == modelOf.end()) continue;
      const auto model = theirs.find(key(a->second, c->GetChildIndexA(), b->second, c->GetChildIndexB()));
      if (model == theirs.end()) continue;
      ++found;
      // Impulses along the normal and its tangent: the same numbers whichever of two pieces
      // Box2D took first, as both turn round with the pair.
      const b2Manifold& from = *model->second->GetManifold();
      b2Manifold& to = *c->GetManifold();
      for (int i = 0; i < to.pointCount; ++i) {
        for (int j = 0; j < from.pointCount; ++j) {
          if (to.points[i].id.key != from.points[j].id.key) continue;
          to.points[i].normalImpulse = from.points[j].normalImpulse;
          to.points[i].tangentImpulse = from.points[j].tangentImpulse;
        }
      }
    }
    return found;
  }

  static b2FixtureDef FixtureLike(const b2Fixture& f) {
    b2FixtureDef def;
    def.shape = f.GetShape();
    def.friction = f.GetFriction();
    def.restitution = f.GetRestitution();
    def.density = f.GetDensity();
    def.isSensor = f.IsSensor();
    def.filter = f.GetFilterData();
    return def;
  }

  void Spawn(b2Vec2 position, unsigned flags) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = position;
    def.linearDamping = pieceLinearDamping_;
    def.angularDamping = pieceAngularDamping_;
    pieces_.push_back({});  // capacity reserved: pointers to pieces stay valid
    Piece& piece = pieces_.back();
    def.userData.pointer = reinterpret_cast<uintptr_t>(&piece);
    piece.body = world_.CreateBody(&def);
    piece.flags = flags;
    piece.x = position.x;
    piece.y = position.y;
    piece.body->CreateFixture(&pieceFixture_);
    piece.body->SetMassData(&pieceMass_);
  }

  // As the game does: the shapes go, each body keeps its mass as a point at its origin.
  void DropRopeColliders() {
    for (Piece& half : halves_) {
      const float mass = half.body->GetMass();
      while (b2Fixture* f = half.body->GetFixtureList()) half.body->DestroyFixture(f);
      const b2MassData point{mass, b2Vec2(0.0f, 0.0f), 0.0f};
      half.body->SetMassData(&point);
    }
  }

  void Enter(const Entry& e) {
    Piece& piece = *e.piece;
    if (piece.body == nullptr) return;
    switch (e.role) {
      case Role::Cap:
        world_.DestroyBody(piece.body);
        piece.body = nullptr;
        ++inBottle_;
        break;
      case Role::Up1:
      case Role::Up2: {
        const unsigned flag = e.role == Role::Up1 ? 1u : 2u;
        if ((piece.flags & flag) != 0) break;
        piece.flags |= flag;
        if (pieces_.size() < pieces_.capacity()) Spawn({piece.x, piece.y - 1.0f}, piece.flags);
        break;
      }
      default:  // the checkpoint line: the game's camera follows it; nothing to do here
        break;
    }
  }

  b2World world_;
  // A piece's body and shape, as the game's first piece had them.
  b2MassData pieceMass_{};
  b2CircleShape pieceShape_;
  b2FixtureDef pieceFixture_;
  float pieceLinearDamping_ = 0.0f, pieceAngularDamping_ = 0.0f;
  std::vector<b2Body*> rope_;
  std::vector<std::pair<const b2Body*, b2Body*>> copies_;  // the game's bodies that are not pieces, and ours
  std::vector<Piece> halves_;  // the cut rope's bodies, after the cut
  int framesSinceCut_ = -1;
  int ropeCollidersGoneAt_ = -1;
  std::vector<Piece> pieces_;
  std::vector<Entry> began_;
  QuietSleep sleep_;
  int inBottle_ = 0;
};

// ---- running ---------------------------------------------------------------------------------------

struct SizeFigures {
  int pieces = 0;
  PhaseFigures game[kRows], plain[kRows];
  // Per piece handed out, with the pile held: Box2D's on the plain side and in the game's world,
  // ours beyond Box2D (the pool's, the view's room and play's growth); the view's room in all.
  double box2dBytes = 0, gameBox2dBytes = 0, ourBytes = 0, cloneBytes = 0;
  double viewRoomBytes = 0;
  int gameHanded = 0, plainHanded = 0;
  bool pileCopied = false;  // the cut started from the game's pile on both sides
  PlainSide::PileCopy pileCopy;
};

std::vector<SizeFigures> g_figures;

void RunSize(benchmark::State& state, int pieces) {
  SizeFigures f;
  f.pieces = pieces;
  for (auto _ : state) {
    GameSide game(pieces);
    const std::vector<engine::Vec3> block = bench::BlockPositions(pieces / 4);
    bench::HeapGrowth gameHeap, plainHeap;
    {
      const bench::HeapMark heap;
      game.HandOut(block);
      game.Frame();  // the bodies enter the world
      gameHeap += heap.Growth();
    }
    PlainSide plain(game.world(), pieces + pieces / 10);
    {
      const bench::HeapMark heap;  // from the course alone
      plain.HandOut(block);
      plain.Frame();
      plainHeap += heap.Growth();
    }
    for (int phase = 0; phase < kPhases; ++phase) {
      if (phase == 2) {  // the cut and one untimed frame on either side, the halves copied between
        if (!g_ownPiles) {
          f.pileCopy = plain.CopyPile(game.world(), game.HandedOut(), GameSide::StateOf);
          f.pileCopy.game = game.Count();
          f.pileCopied = true;
          if (g_layout) {
            PrintLayout((std::to_string(pieces) + " pile copied, game").c_str(), game.world());
            PrintLayout((std::to_string(pieces) + " pile copied, plain Box2D").c_str(), plain.world());
          }
        }
        game.CutRope();
        plain.CutRope(game.world(), GameSide::IsPiece);
        plain.Frame();
      }
      // The timings' room taken ahead, so that the harness allocates nothing in the timed frames.
      for (const int row : {phase, phase == 1 ? kAsleepRow : -1}) {
        if (row < 0) continue;
        for (PhaseFigures* figures : {&f.game[row], &f.plain[row]}) {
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
        const bool asleep = phase == 1 && f.game[1].asleepAfter >= 0.0 && f.plain[1].asleepAfter >= 0.0;
        TimedFrames(game, kBlock, f.game[phase], gameHeap, gameLabel.c_str(), asleep ? &f.game[kAsleepRow] : nullptr);
        plain.DropRopeCollidersAt(game.ropeCollidersGoneAt());
        TimedFrames(plain, kBlock, f.plain[phase], plainHeap, plainLabel.c_str(), asleep ? &f.plain[kAsleepRow] : nullptr);
        NoteAsleep(game, f.game[phase], frame + kBlock);
        NoteAsleep(plain, f.plain[phase], frame + kBlock);
      }
      f.game[phase].end = game.Count();
      f.plain[phase].end = plain.Count();
      if (g_layout) {
        PrintLayout((std::to_string(pieces) + " " + kPhaseNames[phase] + " game").c_str(), game.world());
        PrintLayout((std::to_string(pieces) + " " + kPhaseNames[phase] + " plain Box2D").c_str(), plain.world());
      }
      f.game[phase].world = WorldCounts::Of(game.world());
      f.plain[phase].world = WorldCounts::Of(plain.world());
      if (phase == 1) {
        f.game[kAsleepRow].end = f.game[1].end;
        f.plain[kAsleepRow].end = f.plain[1].end;
        f.game[kAsleepRow].world = f.game[1].world;
        f.plain[kAsleepRow].world = f.plain[1].world;
        f.game[kAsleepRow].asleepAfter = f.game[1].asleepAfter;
        f.plain[kAsleepRow].asleepAfter = f.plain[1].asleepAfter;
      }
      if (phase == 1) {  // the held pile: every piece in the world with its contacts
        // Box2D's own blocks on either side: the game's world reuses those the start screen's
        // pieces left in its block allocator, which the plain world has to take anew, so the
        // plain side's count is Box2D's cost of a piece, and ours is the rest of the game's heap.
        f.box2dBytes = static_cast<double>(plainHeap.box2d) / plain.HandedOut();
        f.gameBox2dBytes = static_cast<double>(gameHeap.box2d) / game.HandedOut();
        f.ourBytes = (game.poolBytes() + static_cast<double>(gameHeap.ours)) / game.HandedOut();
        f.viewRoomBytes = static_cast<double>(game.viewRoomBytes());
      }
    }
    f.cloneBytes = game.cloneBytes();
    f.gameHanded = game.HandedOut();
    f.plainHanded = plain.HandedOut();
  }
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

// Every timed frame of both sides, frame by frame (--series=FILE).
void WriteSeries(const char* path) {
  std::FILE* out = std::fopen(path, "w");
  if (out == nullptr) {
    std::fprintf(stderr, "cannot write %s\n", path);
    return;
  }
  std::fprintf(out, "pieces,phase,frame");
  for (const char* side : {"game", "box2d"}) {
    std::fprintf(out, ",%s_ms,%s_step_ms,%s_pieces,%s_awake,%s_other_awake,%s_contacts,%s_touching", side, side, side, side, side, side, side);
  }
  std::fprintf(out, "\n");
  for (const SizeFigures& f : g_figures) {
    for (int phase = 0; phase < kPhases; ++phase) {
      for (size_t i = 0; i < f.game[phase].census.size(); ++i) {
        std::fprintf(out, "%d,%s,%zu", f.pieces, kPhaseNames[phase], i);
        for (const PhaseFigures* side : {&f.game[phase], &f.plain[phase]}) {
          const Census& n = side->census[i];
          std::fprintf(out, ",%.4f,%.4f,%d,%d,%d,%d,%d", side->ms[i], side->stepMs[i], n.pieces, n.awake, n.otherAwake, n.contacts, n.touching);
        }
        std::fprintf(out, "\n");
      }
    }
  }
  std::fclose(out);
}

// With --series: the cut's frames of each side grouped by the pieces awake after them (see the
// top of the file), and the medians of the frames with any piece awake.
void PrintMatched() {
  constexpr int kCut = 2;
  constexpr int kEdges[] = {0, 1, 10, 30, 60, 100, 200, 400, 700, 1000, 3000, 10000, 1 << 30};
  bool any = false;
  for (const SizeFigures& f : g_figures) any = any || !f.game[kCut].census.empty();
  if (!any) return;
  std::printf("\n%-6s %-13s | %-9s | %-19s | %-5s | %s\n", "pieces", "cut, awake", "frames", "ms median game / B", "ratio",
              "outside Box2D's step, ms game / B");
  for (const SizeFigures& f : g_figures) {
    const PhaseFigures& g = f.game[kCut];
    const PhaseFigures& b = f.plain[kCut];
    if (g.census.empty()) continue;
    // Frame times (and the time outside the step) of the frames whose awake pieces lie in [lo, hi).
    const auto pick = [](const PhaseFigures& side, int lo, int hi, std::vector<double>& ms, std::vector<double>& outside) {
      ms.clear();
      outside.clear();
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
      if (gms.empty() || bms.empty()) return;
      const double gm = PhaseFigures::PercentileOf(gms, 50), bm = PhaseFigures::PercentileOf(bms, 50);
      std::printf("%-6d %-13s | %4zu/%4zu | %8.4f / %8.4f | %5.3f | %8.4f / %8.4f\n", f.pieces, label.c_str(), gms.size(), bms.size(), gm, bm,
                  bm > 0.0 ? gm / bm : 0.0, PhaseFigures::PercentileOf(gout, 50), PhaseFigures::PercentileOf(bout, 50));
    };
    for (size_t k = 0; k + 1 < std::size(kEdges); ++k) {
      const int lo = kEdges[k], hi = kEdges[k + 1];
      row(hi == lo + 1 ? std::to_string(lo) : hi == 1 << 30 ? std::to_string(lo) + "+" : std::to_string(lo) + "-" + std::to_string(hi - 1), lo, hi);
    }
    row("any awake", 1, 1 << 30);
    // Where each drain ends: the first frame after which no piece is awake any more, and the
    // first with no piece left in the world (-1: not within the phase).
    const auto lastAwake = [](const PhaseFigures& side) {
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
    std::printf("%-6d cut frames: all asleep from %d / %d, the world empty from %d / %d (game / Box2D)\n", f.pieces, lastAwake(g), lastAwake(b), empty(g),
                empty(b));
  }
}

void PrintAndSave(const char* csvPath) {
  std::FILE* csv = csvPath != nullptr ? std::fopen(csvPath, "w") : nullptr;
  if (csv != nullptr) {
    std::fprintf(csv,
                 "pieces,phase,game_ms_median,game_ms_p95,box2d_ms_median,box2d_ms_p95,ratio,game_new_per_frame,"
                 "game_malloc_per_frame,box2d_malloc_per_frame,game_bottle,game_course,game_lost,game_awake,box2d_bottle,"
                 "box2d_course,box2d_lost,box2d_awake,game_asleep_after_s,box2d_asleep_after_s,box2d_bytes_per_piece,our_bytes_per_piece,game_new,"
                 "box2d_in_game_bytes_per_piece,view_room_bytes,our_bytes_per_piece_without_view_room,game_ms_mean,box2d_ms_mean,mean_ratio\n");
  }
  std::printf("\n%-6s %-5s | %-17s | %-17s | %-5s | %-10s | %-15s | %-13s | %-27s | %-27s | %s\n", "pieces", "phase", "game ms med/p95",
              "Box2D ms med/p95", "ratio", "mean ratio", "new/frame (all)", "malloc/f G/B", "game bottle/course/lost awake", "Box2D bottle/course/lost awake",
              "asleep after s G/B");
  for (const SizeFigures& f : g_figures) {
    for (int phase = 0; phase < kRows; ++phase) {
      const PhaseFigures& g = f.game[phase];
      const PhaseFigures& b = f.plain[phase];
      if (g.ms.empty()) continue;  // the asleep row, when a pile never slept
      std::printf("%-6d %-5s | %7.3f / %7.3f | %7.3f / %7.3f | %5.3f | %10.3f | %6.2f (%6llu) | %5.1f / %5.1f | %6d/%6d/%5d %6d | %6d/%6d/%5d %6d | %5.1f / %5.1f\n", f.pieces,
                  kPhaseNames[phase], g.Percentile(50), g.Percentile(95), b.Percentile(50), b.Percentile(95),
                  g.Percentile(50) / b.Percentile(50), g.Mean() / b.Mean(), g.PerFrame(g.news), static_cast<unsigned long long>(g.news), g.PerFrame(g.mallocs), b.PerFrame(b.mallocs),
                  g.end.bottle, g.end.course, g.end.lost, g.end.awake, b.end.bottle, b.end.course, b.end.lost, b.end.awake,
                  g.asleepAfter, b.asleepAfter);
      if (csv != nullptr) {
        std::fprintf(csv, "%d,%s,%.3f,%.3f,%.3f,%.3f,%.3f,%.2f,%.2f,%.2f,%d,%d,%d,%d,%d,%d,%d,%d,%.2f,%.2f,%.0f,%.0f,%llu,%.0f,%.0f,%.0f,%.4f,%.4f,%.3f\n", f.pieces,
                     kPhaseNames[phase], g.Percentile(50), g.Percentile(95), b.Percentile(50), b.Percentile(95),
                     g.Percentile(50) / b.Percentile(50), g.PerFrame(g.news), g.PerFrame(g.mallocs), b.PerFrame(b.mallocs),
                     g.end.bottle, g.end.course, g.end.lost, g.end.awake, b.end.bottle, b.end.course, b.end.lost, b.end.awake,
                     g.asleepAfter, b.asleepAfter, f.box2dBytes, f.ourBytes, static_cast<unsigned long long>(g.news), f.gameBox2dBytes,
                     f.viewRoomBytes, f.ourBytes - f.viewRoomBytes / f.gameHanded, g.Mean(), b.Mean(), g.Mean() / b.Mean());
      }
    }
    std::printf("%-6d pieces handed out: game %d, Box2D %d; memory per piece: Box2D %.0f B (in the game's world %.0f B), ours beyond it %.0f B: "
                "the view's room %.0f KB (%.0f B a piece) and the rest %.0f B (a pooled clone %.0f B)\n",
                f.pieces, f.gameHanded, f.plainHanded, f.box2dBytes, f.gameBox2dBytes, f.ourBytes, f.viewRoomBytes / 1024.0,
                f.viewRoomBytes / f.gameHanded, f.ourBytes - f.viewRoomBytes / f.gameHanded, f.cloneBytes);
    if (f.pileCopied) {
      const PlainSide::PileCopy& c = f.pileCopy;
      std::printf("%-6d the cut from the game's pile: bottle/course/lost awake %d/%d/%d %d (game) and %d/%d/%d %d (Box2D); largest difference "
                  "in place %g, angle %g, velocity %g, %d asleep on one side only; contacts (touching) %d (%d) / %d (%d), %d of Box2D's "
                  "warm-started from the game's\n",
                  f.pieces, c.game.bottle, c.game.course, c.game.lost, c.game.awake, c.plain.bottle, c.plain.course, c.plain.lost, c.plain.awake,
                  c.place, c.angle, c.speed, c.asleepApart, c.gameWorld.contacts, c.gameWorld.touching, c.plainWorld.contacts,
                  c.plainWorld.touching, c.warmStarted);
    }
  }
  // What each piece more costs us, between two sizes, and what stays whatever the size.
  for (size_t i = 1; i < g_figures.size(); ++i) {
    const SizeFigures& a = g_figures[i - 1];
    const SizeFigures& b = g_figures[i];
    if (b.gameHanded == a.gameHanded) continue;
    const double slope = (b.ourBytes * b.gameHanded - a.ourBytes * a.gameHanded) / (b.gameHanded - a.gameHanded);
    std::printf("ours from %d to %d pieces: %.0f B per piece more, %.0f KB whatever the size\n", a.pieces, b.pieces, slope,
                (a.ourBytes * a.gameHanded - slope * a.gameHanded) / 1024.0);
  }
  if (csv != nullptr) std::fclose(csv);
  // The same scene on both sides, and Box2D's own step timed by Box2D on each: what of the
  // ratio is Box2D's step running slower inside the game rather than our own work around it.
  std::printf("\n%-6s %-6s | %-27s | %-21s | %-33s | %s\n", "pieces", "phase", "Box2D step ms game / plain", "outside it game / plain",
              "contacts (touching) game / plain", "proxies game / plain");
  for (const SizeFigures& f : g_figures) {
    for (int phase = 0; phase < kRows; ++phase) {
      const PhaseFigures& g = f.game[phase];
      const PhaseFigures& b = f.plain[phase];
      if (g.ms.empty()) continue;
      const double gameStep = PhaseFigures::PercentileOf(g.stepMs, 50), plainStep = PhaseFigures::PercentileOf(b.stepMs, 50);
      std::printf("%-6d %-6s | %6.2f / %6.2f (%5.3f)    | %7.3f / %7.3f       | %6d (%6d) / %6d (%6d) | %6d / %6d\n", f.pieces, kPhaseNames[phase],
                  gameStep, plainStep, plainStep > 0.0 ? gameStep / plainStep : 0.0, g.OutsideStepMedian(), b.OutsideStepMedian(),
                  g.world.contacts, g.world.touching, b.world.contacts, b.world.touching, g.world.proxies, b.world.proxies);
      if (g_warmBeforeGame || g_eviction.size() > 0) {
        std::printf("%-6s %-6s | untimed before each frame: %.3f / %.3f ms (warming the game's world / evicting before plain)\n", "", "",
                    PhaseFigures::PercentileOf(g.beforeMs, 50), PhaseFigures::PercentileOf(b.beforeMs, 50));
      }
    }
  }
  PrintMatched();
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
  PrintAndSave(csvPath);
  if (seriesPath != nullptr) WriteSeries(seriesPath);
  bench::AllocationSites::Print(stderr);
  return 0;
}
