// Pieces poured through a course of slopes into a container: the engine's physics (a scene of
// piece objects with RigidBody and SphereCollider, stepped by the frame) against the same scene
// written directly on Box2D, in the same program, one after the other for each size.
//
// The course behaves like a stage: walls on both sides from the floor to above the pour keep
// every piece in, each slope meets a wall at its high end and leaves a gap of 5 at its low end,
// and the pieces settle on the container's floor, where a quiet pile falls asleep.
//
// Per size (1,000 / 3,000 / 10,000 spheres of radius 0.25) and with or without three trigger
// volumes in the stream, both sides run 1,200 steps of 1/60 s, taking turns in blocks of 10.
// Two more choices are measured on the same course without triggers:
//   Outline/    the container and each slope as one outline instead of boxes: two-sided edges
//               around it (EdgeCollider on the engine side) or one closed b2ChainShape (plain
//               Box2D only: the engine has no chain collider)
//   Radius/     the pieces' radius 0.2 or 0.3 instead of 0.25, the same count
// and Settled/ starts with the pieces lying in rows on the container's floor, with and without
// one trigger volume over the whole pile: what triggers cost for sleeping pieces (3,000 fall
// asleep at once; 10,000, 107 rows deep, creep for seconds before they do).
// The table at the end gives for each side:
//   ms med / p95        time of one step (the engine's: a whole scene frame), median and 95th
//                       percentile; ratio = engine median / Box2D median (the budget is 1.15)
//   B/piece             heap in use per piece once the pieces are in the world, and at the end
//   new/step            operator new calls per step (this program replaces operator new)
//   malloc/step         every heap allocation per step, Box2D's own included
//   entries             trigger entries seen (the same on both sides)
//   contacts            Box2D's contacts at the end (pairs of overlapping boxes), how many of
//                       them touch, and how many are with a trigger
//   awake / lost        pieces awake at the end, and pieces that left the course (none should)
// Reuse/ counts what the engine allocates when pieces are switched off and on again, as the
// pool reuses them.
//
// The plain side does what a game written on Box2D alone must do too: after each step it caps
// the pieces' speed (20 units/s, as the engine's pieces do), copies the poses of awake pieces
// out, puts quiet piles to sleep as the engine does, and counts the sensor contacts that began.
// Both use the engine's solver iterations.

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <utility>
#include <string>
#include <vector>

#include "bench/support/allocation_count.h"
#include "bench/support/malloc_count.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/edge_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/quiet_sleep.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/sphere_collider.h"

namespace {

using bench::HeapInUse;
using engine::physics_detail::QuietClock;
using engine::physics_detail::QuietSleep;

// ---- the course, shared by both sides ----------------------------------------------------------

constexpr int kSteps = 1200;
constexpr float kMaxSpeed = 20.0f;
constexpr float kStep = 1.0f / 60.0f;

struct Slab {
  b2Vec2 center;
  b2Vec2 half;
  float angle;
};

// How the course's solid shapes are built.
enum class Outline {
  Boxes,  // one box per wall, floor and slope
  Edges,  // two-sided edges around each outline (the container's U, each slope)
  Chain,  // one closed chain around each outline (one-sided, facing out)
};
constexpr const char* kOutlineNames[] = {"boxes", "edges", "chain"};

struct Course {
  std::vector<Slab> walls;
  std::vector<std::vector<b2Vec2>> outlines;  // the walls' outlines, counter-clockwise
  std::vector<Slab> triggers;
  std::vector<b2Vec2> spawns;
  Outline outline = Outline::Boxes;
  float radius = 0.25f;
};

// The corners of a slab, counter-clockwise.
std::vector<b2Vec2> Corners(const Slab& s) {
  const b2Rot rot(s.angle);
  std::vector<b2Vec2> corners;
  for (const b2Vec2 local : {b2Vec2(-s.half.x, -s.half.y), b2Vec2(s.half.x, -s.half.y), b2Vec2(s.half.x, s.half.y), b2Vec2(-s.half.x, s.half.y)}) {
    corners.push_back(s.center + b2Mul(rot, local));
  }
  return corners;
}

// A container 48 wide, walls from its floor up past the pour (1 thick: a piece moves at most a
// third of a unit per step), three slopes above it, and the pieces in a block above the slopes,
// falling as one pour.
Course MakeCourse(int pieces, bool withTriggers, Outline outline = Outline::Boxes, float radius = 0.25f) {
  Course c;
  c.outline = outline;
  c.radius = radius;
  c.walls = {{{0, -0.5f}, {25, 0.5f}, 0},          {{-24.5f, 140}, {0.5f, 140}, 0}, {{24.5f, 140}, {0.5f, 140}, 0},
             {{-2.5f, 125}, {22.5f, 0.5f}, -0.25f}, {{2.5f, 105}, {22.5f, 0.5f}, 0.25f}, {{-2.5f, 85}, {22.5f, 0.5f}, -0.25f}};
  // The same solid as outlines: the floor and both walls are one U, each slope its own.
  c.outlines = {{{-25, 280}, {-25, -1}, {25, -1}, {25, 280}, {24, 280}, {24, 0}, {-24, 0}, {-24, 280}}};
  for (size_t i = 3; i < c.walls.size(); ++i) c.outlines.push_back(Corners(c.walls[i]));
  // Under the low end of the first two slopes, where the stream falls, and across the container.
  if (withTriggers) c.triggers = {{{21.5f, 116}, {3, 1}, 0}, {{-21.5f, 96}, {3, 1}, 0}, {{0, 65}, {23, 1}, 0}};
  // 0.75 apart: falling pieces are not in each other's fattened boxes, so only the slopes and
  // the pile make contacts, as when a generator and the multipliers feed the course.
  constexpr int kColumns = 56;
  constexpr float kSpacing = 0.75f;
  for (int i = 0; i < pieces; ++i) {
    c.spawns.push_back({-20.6f + kSpacing * static_cast<float>(i % kColumns), 135.0f + kSpacing * static_cast<float>(i / kColumns)});
  }
  return c;
}

// The pieces already down: a pile in rows on the container's floor; with `overPile`, one
// trigger volume covers the whole pile.
Course MakeSettledCourse(int pieces, bool overPile) {
  Course c = MakeCourse(0, false);
  constexpr float kGap = 0.51f;  // a diameter and a little
  constexpr float kRowPitch = 0.45f;
  constexpr int kColumns = 93;
  for (int i = 0; i < pieces; ++i) {
    const int row = i / kColumns;
    c.spawns.push_back({-23.5f + kGap * (static_cast<float>(i % kColumns) + 0.5f * static_cast<float>(row % 2)), 0.26f + kRowPitch * static_cast<float>(row)});
  }
  const float halfHeight = kRowPitch * static_cast<float>(pieces / kColumns) / 2 + 1;
  if (overPile) c.triggers = {{{0, halfHeight}, {23.5f, halfHeight}, 0}};
  return c;
}

// Below the floor or outside the walls.
bool OutOfCourse(float x, float y) { return y < -1.0f || x < -24.0f || x > 24.0f; }

// ---- plain Box2D ---------------------------------------------------------------------------------

class SensorCounter final : public b2ContactListener {
 public:
  void BeginContact(b2Contact* contact) override {
    if (contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor()) began.push_back(contact);
  }
  std::vector<b2Contact*> began;
  uint64_t entries = 0;
};

struct Pose {
  float x, y, angle;
};

class PlainScene {
 public:
  PlainScene(const Course& course) : world_(b2Vec2(0.0f, -9.81f)) {
    world_.SetAllowSleeping(true);
    world_.SetContinuousPhysics(false);
    world_.SetContactListener(&counter_);
    counter_.began.reserve(256);
    b2BodyDef ground;
    world_.CreateBody(&ground);
    // The same bodies, settings and order as the engine builds them: piece bodies, then the
    // course's bodies with their shapes, then the pieces' shapes.
    clocks_.resize(course.spawns.size());
    for (size_t i = 0; i < course.spawns.size(); ++i) {
      b2BodyDef def;
      def.type = b2_dynamicBody;
      def.position = course.spawns[i];
      def.angularDamping = 0.05f;
      def.userData.pointer = reinterpret_cast<uintptr_t>(&clocks_[i]);
      pieces_.push_back(world_.CreateBody(&def));
    }
    if (course.outline == Outline::Boxes) {
      for (const Slab& s : course.walls) AddSlab(s, false);
    } else {
      for (const std::vector<b2Vec2>& points : course.outlines) AddOutline(points, course.outline);
    }
    for (const Slab& s : course.triggers) AddSlab(s, true);
    for (b2Body* body : pieces_) {
      b2CircleShape circle;
      circle.m_radius = course.radius;
      b2FixtureDef def = Fixture(&circle, false);
      body->CreateFixture(&def);
      body->ResetMassData();
      b2MassData data;
      body->GetMassData(&data);
      data.I *= 1.0f / data.mass;
      data.mass = 1.0f;
      body->SetMassData(&data);
    }
    poses_.resize(pieces_.size());
  }

  void Step() {
    world_.Step(kStep, engine::PhysicsWorld::kVelocityIterations, engine::PhysicsWorld::kPositionIterations);
    for (size_t i = 0; i < pieces_.size(); ++i) {
      b2Body* body = pieces_[i];
      if (!body->IsAwake()) continue;
      b2Vec2 v = body->GetLinearVelocity();
      float speedSquared = v.LengthSquared();
      if (speedSquared > kMaxSpeed * kMaxSpeed) body->SetLinearVelocity((kMaxSpeed / std::sqrt(speedSquared)) * v);
      poses_[i] = {body->GetPosition().x, body->GetPosition().y, body->GetAngle()};
    }
    sleep_.AfterStep(world_, kStep, [](b2Body& body) { return reinterpret_cast<QuietClock*>(body.GetUserData().pointer); });
    counter_.entries += counter_.began.size();
    counter_.began.clear();
  }

  uint64_t entries() const { return counter_.entries; }
  const b2World& world() const { return world_; }
  int awake() const {
    return static_cast<int>(std::count_if(pieces_.begin(), pieces_.end(), [](b2Body* b) { return b->IsAwake(); }));
  }
  int lost() const {
    return static_cast<int>(std::count_if(pieces_.begin(), pieces_.end(), [](b2Body* b) { return OutOfCourse(b->GetPosition().x, b->GetPosition().y); }));
  }

 private:
  static b2FixtureDef Fixture(const b2Shape* shape, bool sensor) {
    b2FixtureDef def;
    def.shape = shape;
    def.friction = 0.6f;
    def.density = 1.0f;
    def.isSensor = sensor;
    def.filter.categoryBits = 1;
    def.filter.maskBits = 1;
    return def;
  }
  void AddSlab(const Slab& s, bool sensor) {
    b2BodyDef def;
    def.position = s.center;
    def.angle = s.angle;
    b2Body* body = world_.CreateBody(&def);
    b2PolygonShape box;
    box.SetAsBox(s.half.x, s.half.y, {0, 0}, 0);
    b2FixtureDef fixture = Fixture(&box, sensor);
    body->CreateFixture(&fixture);
  }
  void AddOutline(const std::vector<b2Vec2>& points, Outline outline) {
    b2BodyDef def;
    b2Body* body = world_.CreateBody(&def);
    if (outline == Outline::Chain) {
      b2ChainShape chain;
      chain.CreateLoop(points.data(), static_cast<int32>(points.size()));
      b2FixtureDef fixture = Fixture(&chain, false);
      body->CreateFixture(&fixture);
      return;
    }
    for (size_t i = 0; i < points.size(); ++i) {  // as the engine's EdgeCollider builds a loop
      b2EdgeShape edge;
      edge.SetTwoSided(points[i], points[(i + 1) % points.size()]);
      b2FixtureDef fixture = Fixture(&edge, false);
      body->CreateFixture(&fixture);
    }
  }

  b2World world_;
  SensorCounter counter_;
  std::vector<QuietClock> clocks_;  // one per piece, in its body's user data
  QuietSleep sleep_;
  std::vector<b2Body*> pieces_;
  std::vector<Pose> poses_;
};

// ---- the engine ----------------------------------------------------------------------------------

class EntryCounter final : public engine::Component {
 public:
  uint64_t entries = 0;

 protected:
  void OnTriggerEnter(engine::Collider&) override { ++entries; }
};

class EngineScene {
 public:
  EngineScene(const Course& course) {
    world_ = &scene_.System<engine::PhysicsWorld>().box2dWorld();
    if (course.outline == Outline::Chain) throw std::invalid_argument("the engine has no chain collider");
    if (course.outline == Outline::Boxes) {
      for (const Slab& s : course.walls) AddSlab(s, false);
    } else {
      for (const std::vector<b2Vec2>& points : course.outlines) AddOutline(points);
    }
    for (const Slab& s : course.triggers) counters_.push_back(&AddSlab(s, true).AddComponent<EntryCounter>());
    for (const b2Vec2& p : course.spawns) {
      engine::GameObject& piece = scene_.CreateGameObject("piece");
      piece.SetTag("Ball");
      piece.transform().SetPosition({p.x, p.y, 0});
      piece.AddComponent<engine::RigidBody>().SetMaxSpeed(kMaxSpeed);
      piece.AddComponent<engine::SphereCollider>().SetRadius(course.radius);
      bodies_.push_back(piece.GetComponent<engine::RigidBody>());
    }
  }

  void Step() { scene_.RunFrame(kStep); }

  // What the pool does: takes `count` pieces out of play and hands them out again at the top.
  void Recycle(int count, int round) {
    for (int i = 0; i < count; ++i) {
      engine::RigidBody& body = *bodies_[static_cast<size_t>(round * count + i) % bodies_.size()];
      body.gameObject().SetActive(false);
      body.gameObject().transform().SetPosition({-10.0f + 0.75f * static_cast<float>(i), 140.0f, 0.0f});
      body.gameObject().SetActive(true);
    }
  }

  const b2World& world() const { return *world_; }
  uint64_t entries() const {
    uint64_t sum = 0;
    for (const EntryCounter* c : counters_) sum += c->entries;
    return sum;
  }
  int awake() const {
    return static_cast<int>(std::count_if(bodies_.begin(), bodies_.end(), [](engine::RigidBody* b) { return !b->IsSleeping(); }));
  }
  int lost() const {
    return static_cast<int>(std::count_if(bodies_.begin(), bodies_.end(), [](engine::RigidBody* b) {
      const engine::Vec3 p = b->transform().position();
      return OutOfCourse(p.x, p.y);
    }));
  }

 private:
  engine::GameObject& AddSlab(const Slab& s, bool trigger) {
    engine::GameObject& o = scene_.CreateGameObject(trigger ? "trigger" : "wall");
    o.transform().SetPositionAndRotation({s.center.x, s.center.y, 0}, glm::angleAxis(s.angle, engine::Vec3(0, 0, 1)));
    auto& box = o.AddComponent<engine::BoxCollider>();
    box.SetSize({2 * s.half.x, 2 * s.half.y, 1});
    box.SetTrigger(trigger);
    return o;
  }
  void AddOutline(const std::vector<b2Vec2>& points) {
    std::vector<engine::Vec2> local;
    for (const b2Vec2& p : points) local.push_back({p.x, p.y});
    auto& edges = scene_.CreateGameObject("outline").AddComponent<engine::EdgeCollider>();
    edges.SetPoints(std::move(local));
    edges.SetLoop(true);
  }

  engine::Scene scene_;
  const b2World* world_ = nullptr;
  std::vector<EntryCounter*> counters_;
  std::vector<engine::RigidBody*> bodies_;
};

// ---- running ---------------------------------------------------------------------------------------

struct Side {
  std::vector<double> ms;
  uint64_t news = 0;
  uint64_t mallocs = 0;
  double bytesBuilt = 0;

  // Steps `scene` `count` times, timing each step and counting what it allocates.
  template <class SceneType>
  void Steps(SceneType& scene, int count) {
    uint64_t newsBefore = bench::NewCount();
    uint64_t mallocsBefore = bench::MallocCount();
    for (int i = 0; i < count; ++i) {
      auto start = std::chrono::steady_clock::now();
      scene.Step();
      std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
      ms.push_back(took.count() * 1000.0);
    }
    news += bench::NewCount() - newsBefore;
    mallocs += bench::MallocCount() - mallocsBefore;
  }
  double Percentile(int percent) const {
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    return sorted[std::min(sorted.size() - 1, sorted.size() * static_cast<size_t>(percent) / 100)];
  }
  double PerStep(uint64_t count) const { return static_cast<double>(count) / static_cast<double>(ms.size()); }
};

// Box2D's contacts: all of them, those whose shapes touch, and those with a trigger.
struct Contacts {
  int all = 0, touching = 0, sensor = 0;
  explicit Contacts(const b2World& world) : all(world.GetContactCount()) {
    for (const b2Contact* c = world.GetContactList(); c != nullptr; c = c->GetNext()) {
      touching += c->IsTouching() ? 1 : 0;
      sensor += c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor() ? 1 : 0;
    }
  }
  Contacts() = default;
};

struct Result {
  std::string name;
  bool withEngine = true;
  Side plain, engine;
  double bytesEndPlain = 0, bytesEndEngine = 0;
  uint64_t entriesPlain = 0, entriesEngine = 0;
  int awakePlain = 0, awakeEngine = 0, lostPlain = 0, lostEngine = 0;
  Contacts contactsPlain, contactsEngine;
};

std::vector<Result> g_results;

template <class SceneType>
std::unique_ptr<SceneType> Build(const Course& course, Side& side, int pieces) {
  size_t before = HeapInUse();
  auto scene = std::make_unique<SceneType>(course);
  scene->Step();  // builds the bodies (the engine's) and the first contacts
  side.bytesBuilt = static_cast<double>(HeapInUse() - before) / pieces;
  return scene;
}

// Both scenes live side by side and take turns, a block of steps each, so that whatever else
// the machine does weighs on both alike. They simulate the same thing: the same bodies in the
// same order with the same settings give Box2D the same work on both sides.
void RunPair(benchmark::State& state, const std::string& name, const Course& course) {
  constexpr int kBlock = 10;
  const int pieces = static_cast<int>(course.spawns.size());
  Result r;
  r.name = name;
  r.withEngine = course.outline != Outline::Chain;
  r.plain.ms.reserve(kSteps);
  r.engine.ms.reserve(kSteps);
  auto plain = Build<PlainScene>(course, r.plain, pieces);
  std::unique_ptr<EngineScene> engine;
  if (r.withEngine) engine = Build<EngineScene>(course, r.engine, pieces);
  for (auto _ : state) {
    r.plain.Steps(*plain, kBlock);
    if (engine) r.engine.Steps(*engine, kBlock);
  }
  r.entriesPlain = plain->entries();
  r.awakePlain = plain->awake();
  r.lostPlain = plain->lost();
  r.contactsPlain = Contacts(plain->world());
  size_t heapBoth = HeapInUse();
  if (engine) {
    r.entriesEngine = engine->entries();
    r.awakeEngine = engine->awake();
    r.lostEngine = engine->lost();
    r.contactsEngine = Contacts(engine->world());
    engine.reset();
  }
  size_t heapPlainOnly = HeapInUse();
  r.bytesEndEngine = static_cast<double>(heapBoth - heapPlainOnly) / pieces;
  plain.reset();
  r.bytesEndPlain = static_cast<double>(heapPlainOnly - HeapInUse()) / pieces;

  const double plainMedian = r.plain.Percentile(50);
  state.counters["box2d_median_ms"] = plainMedian;
  state.counters["box2d_p95_ms"] = r.plain.Percentile(95);
  if (r.withEngine) {
    const double engineMedian = r.engine.Percentile(50);
    state.counters["engine_median_ms"] = engineMedian;
    state.counters["engine_p95_ms"] = r.engine.Percentile(95);
    state.counters["ratio"] = engineMedian / plainMedian;
    state.counters["engine_bytes_per_piece"] = r.engine.bytesBuilt;
    state.counters["engine_new_per_step"] = r.engine.PerStep(r.engine.news);
    state.counters["trigger_entries"] = static_cast<double>(r.entriesEngine);
    if (r.entriesPlain != r.entriesEngine) state.SkipWithError("the two sides saw different trigger entries");
  }
  g_results.push_back(std::move(r));
}

// Pieces taken back and handed out again, as the pool does with every piece that reaches a
// destroy point or the bottle: once warmed up this must not allocate.
void RunReuse(benchmark::State& state) {
  constexpr int kPieces = 3000;
  constexpr int kPerFrame = 25;
  EngineScene scene(MakeCourse(kPieces, true));
  for (int round = 0; round < 200; ++round) {  // warm-up: the lists and Box2D's pools grow here
    scene.Recycle(kPerFrame, round);
    scene.Step();
  }
  uint64_t news = bench::NewCount();
  uint64_t mallocs = bench::MallocCount();
  int round = 200;
  for (auto _ : state) {
    scene.Recycle(kPerFrame, round++);
    scene.Step();
  }
  double reused = static_cast<double>(state.iterations()) * kPerFrame;
  state.counters["new_per_reuse"] = static_cast<double>(bench::NewCount() - news) / reused;
  state.counters["malloc_per_frame"] = static_cast<double>(bench::MallocCount() - mallocs) / static_cast<double>(state.iterations());
}

void PrintSummary() {
  std::printf("\n%-26s | %-19s | %-19s | %-6s | %-17s | %-17s | %-9s | %-15s | %-8s | %-35s | %-11s | %s\n", "run", "Box2D ms med / p95",
              "engine ms med / p95", "ratio", "B/piece built B2/E", "B/piece at end B2/E", "new/step", "malloc/step B2/E", "entries",
              "contacts/touching/trigger B2/E", "awake B2/E", "lost B2/E");
  for (const Result& r : g_results) {
    const Side& p = r.plain;
    const Side& e = r.engine;
    if (!r.withEngine) {
      std::printf("%-26s | %8.3f / %8.3f | %-19s | %-6s | %7.0f / %7s | %7.0f / %7s | %4.2f/%4s | %6.2f / %6s | %8llu | %5d/%5d/%5d / %-15s | %5d/%5s | %d/-\n",
                  r.name.c_str(), p.Percentile(50), p.Percentile(95), "-", "-", p.bytesBuilt, "-", r.bytesEndPlain, "-", p.PerStep(p.news), "-",
                  p.PerStep(p.mallocs), "-", static_cast<unsigned long long>(r.entriesPlain), r.contactsPlain.all, r.contactsPlain.touching, r.contactsPlain.sensor, "-",
                  r.awakePlain, "-", r.lostPlain);
      continue;
    }
    std::printf("%-26s | %8.3f / %8.3f | %8.3f / %8.3f | %6.3f | %7.0f / %7.0f | %7.0f / %7.0f | %4.2f/%4.2f | %6.2f / %6.2f | %8llu | %5d/%5d/%5d / %5d/%5d/%5d | %5d/%5d | %d/%d\n",
                r.name.c_str(), p.Percentile(50), p.Percentile(95), e.Percentile(50), e.Percentile(95), e.Percentile(50) / p.Percentile(50),
                p.bytesBuilt, e.bytesBuilt, r.bytesEndPlain, r.bytesEndEngine, p.PerStep(p.news), e.PerStep(e.news), p.PerStep(p.mallocs),
                e.PerStep(e.mallocs), static_cast<unsigned long long>(r.entriesEngine), r.contactsPlain.all, r.contactsPlain.touching,
                r.contactsPlain.sensor, r.contactsEngine.all, r.contactsEngine.touching, r.contactsEngine.sensor, r.awakePlain, r.awakeEngine, r.lostPlain, r.lostEngine);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const auto pair = [](const std::string& name, const Course& course) {
    benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& s) { RunPair(s, name, course); })
        ->Iterations(kSteps / 10)
        ->Unit(benchmark::kMillisecond);
  };
  for (int pieces : {1000, 3000, 10000}) {
    for (bool triggers : {false, true}) pair("Pour/" + std::to_string(pieces) + (triggers ? "/triggers" : "/no_triggers"), MakeCourse(pieces, triggers));
  }
  // What a trigger over a sleeping pile costs.
  for (int pieces : {3000, 10000}) {
    for (bool overPile : {false, true}) pair("Settled/" + std::to_string(pieces) + (overPile ? "/trigger_over" : "/no_trigger"), MakeSettledCourse(pieces, overPile));
  }
  // Against Pour/N/no_triggers: the same course and pieces, built otherwise.
  for (int pieces : {3000, 10000}) {
    for (Outline outline : {Outline::Edges, Outline::Chain}) {
      pair("Outline/" + std::to_string(pieces) + "/" + kOutlineNames[static_cast<int>(outline)], MakeCourse(pieces, false, outline));
    }
    for (float radius : {0.2f, 0.3f}) {
      char name[32];
      std::snprintf(name, sizeof name, "Radius/%d/%.2f", pieces, static_cast<double>(radius));
      pair(name, MakeCourse(pieces, false, Outline::Boxes, radius));
    }
  }
  benchmark::RegisterBenchmark("Reuse/3000/25_per_frame", RunReuse)->Iterations(300)->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintSummary();
  return 0;
}
