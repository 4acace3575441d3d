// Why a big pile held by the rope stays awake, on the benchmark stage bench/stages/pour.json in
// the real game (as bench_game_frame plays it: N/4 pieces handed out in a block, the two Up boxes
// make N, 20 s of pouring, then the rope holds the pile).
//
// Every few seconds (of the pour and the held phase) it looks into the game's Box2D world and
// prints:
//   awake       dynamic bodies awake (pieces and rope links)
//   moving      of those, how many move faster than the quiet-pile sleeper's strict limits
//               (engine/physics/quiet_clock.h), which is what keeps a small island awake
//   speed       the awake pieces' speeds: median, 90th, 99th percentile and the fastest
//   islands     groups of awake bodies joined by touching contacts or joints, and the largest
//   touching    contacts whose shapes touch (what the solver works on)
//   triggers    contacts with a trigger: all, those whose other body sleeps (Box2D skips them,
//               as it skips every contact between two bodies at rest), and those whose other
//               body is not a piece (no trigger of the stage reacts to it), by trigger
//   rows        where the moving pieces are: a count per band of 5 units of height
//   fastest     the few fastest bodies: where, how fast, and what they are
//
// Then it measures what would let the held pile sleep or cost less: the stage played once per
// variant (solver iterations, the sleeper's limits), one after the other (the game's managers
// are one per process), each poured alike and switched to its variant when the rope starts to
// hold; the ratio is against the first variant (in the order of kVariants). Per variant: ms per held frame
// (median / p95), pieces awake at the end of the held phase, when the last fell asleep and the
// median frame from then on, then after the cut (--cut-frames) where the pieces are.
//
//   bench_game_held_pile [--sizes=10000] [--pour-frames=1200] [--held-frames=1200] [--every=300]
//                        [--cut-frames=900] [--variants=strict,bigpile,...]
//   bench_game_held_pile --benchmark_filter=Variants --variants=strict,bigpile

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/support/pour_stage.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace {

int g_pourFrames = 1200;
int g_heldFrames = 1200;
int g_every = 300;
int g_cutFrames = 900;
std::vector<std::string> g_variantNames;

struct Variant {
  const char* name;
  int velocity, position;  // solver iterations
  engine::QuietLimits limits;
};

constexpr int kNoBigPile = 0;  // the strict limits for every island
const Variant kVariants[] = {
    {"strict", 6, 2, {0.05f, 0.2f, 0.5f, kNoBigPile}},
    {"bigpile", 6, 2, {}},  // the engine's limits
    {"bigpile1k", 6, 2, {0.05f, 0.2f, 0.5f, 1000}},
    {"bigpile0.3", 6, 2, {0.05f, 0.2f, 0.5f, 2000, 0.3f, 1.2f}},
    {"speed0.1", 6, 2, {0.1f, 0.4f, 0.5f, kNoBigPile}},
    {"speed0.2", 6, 2, {0.2f, 0.8f, 0.5f, kNoBigPile}},
    {"speed0.3", 6, 2, {0.3f, 1.2f, 0.5f, kNoBigPile}},
    {"time0.25", 6, 2, {0.05f, 0.2f, 0.25f, kNoBigPile}},
    {"iter8/3", 8, 3, {0.05f, 0.2f, 0.5f, kNoBigPile}},
    {"iter10/3", 10, 3, {0.05f, 0.2f, 0.5f, kNoBigPile}},
    {"iter6/4", 6, 4, {0.05f, 0.2f, 0.5f, kNoBigPile}},
    {"iter4/2", 4, 2, {0.05f, 0.2f, 0.5f, kNoBigPile}},
};

// Faster than the strict limits: what keeps a small island awake.
bool Moving(const b2Body& body) {
  const float turn = body.GetAngularVelocity();
  return body.GetLinearVelocity().Length() >= engine::QuietLimits{}.speed || std::fabs(turn) >= engine::QuietLimits{}.turn;
}

// "piece", or the name of the object whose collider `fixture` is.
const char* WhatIs(b2Fixture& fixture) {
  const auto* collider = reinterpret_cast<const engine::Collider*>(fixture.GetUserData().pointer);
  if (collider == nullptr) return "?";
  return collider->gameObject().CompareTag("Ball") ? "piece" : collider->gameObject().name().c_str();
}

// Groups of awake dynamic bodies joined by touching solid contacts or joints.
std::vector<int> IslandSizes(b2World& world) {
  std::unordered_map<b2Body*, bool> seen;
  std::vector<int> sizes;
  std::vector<b2Body*> stack;
  for (b2Body* seed = world.GetBodyList(); seed != nullptr; seed = seed->GetNext()) {
    if (seed->GetType() != b2_dynamicBody || !seed->IsAwake() || seen[seed]) continue;
    int size = 0;
    stack.assign(1, seed);
    seen[seed] = true;
    while (!stack.empty()) {
      b2Body* b = stack.back();
      stack.pop_back();
      ++size;
      const auto visit = [&](b2Body* other) {
        if (other->GetType() != b2_dynamicBody || seen[other]) return;
        seen[other] = true;
        stack.push_back(other);
      };
      for (b2ContactEdge* e = b->GetContactList(); e != nullptr; e = e->next) {
        const b2Contact& c = *e->contact;
        if (c.IsTouching() && c.IsEnabled() && !c.GetFixtureA()->IsSensor() && !c.GetFixtureB()->IsSensor()) visit(e->other);
      }
      for (b2JointEdge* e = b->GetJointList(); e != nullptr; e = e->next) visit(e->other);
    }
    sizes.push_back(size);
  }
  std::sort(sizes.rbegin(), sizes.rend());
  return sizes;
}

void Look(b2World& world, double seconds) {
  std::vector<float> speeds;
  std::vector<b2Body*> moving;
  int awake = 0;
  for (b2Body* b = world.GetBodyList(); b != nullptr; b = b->GetNext()) {
    if (b->GetType() != b2_dynamicBody || !b->IsAwake()) continue;
    ++awake;
    speeds.push_back(b->GetLinearVelocity().Length());
    if (Moving(*b)) moving.push_back(b);
  }
  std::sort(speeds.begin(), speeds.end());
  const auto at = [&](double q) { return speeds.empty() ? 0.0f : speeds[std::min(speeds.size() - 1, static_cast<size_t>(q * speeds.size()))]; };
  int touching = 0;
  for (b2Contact* c = world.GetContactList(); c != nullptr; c = c->GetNext()) touching += c->IsTouching() ? 1 : 0;
  const std::vector<int> islands = IslandSizes(world);
  std::printf("%5.1f s  awake %5d  moving %5d  speed med %.4f p90 %.4f p99 %.4f max %.3f  islands %zu (largest %d)  touching %d\n", seconds,
              awake, static_cast<int>(moving.size()), at(0.5), at(0.9), at(0.99), speeds.empty() ? 0.0f : speeds.back(), islands.size(),
              islands.empty() ? 0 : islands.front(), touching);
  int sensors = 0, asleep = 0;
  std::map<std::string, int> notPieces;
  for (b2Contact* c = world.GetContactList(); c != nullptr; c = c->GetNext()) {
    b2Fixture* trigger = c->GetFixtureA();
    b2Fixture* other = c->GetFixtureB();
    if (other->IsSensor()) std::swap(trigger, other);
    if (!trigger->IsSensor()) continue;
    ++sensors;
    asleep += other->GetBody()->IsAwake() ? 0 : 1;
    if (std::strcmp(WhatIs(*other), "piece") != 0) ++notPieces[std::string(WhatIs(*trigger)) + "/" + WhatIs(*other)];
  }
  std::printf("         triggers: %d contacts, %d with a sleeping body, not a piece:", sensors, asleep);
  for (const auto& [what, n] : notPieces) std::printf(" %s %d", what.c_str(), n);
  std::printf("\n");
  std::map<int, int> rows;
  for (b2Body* b : moving) ++rows[static_cast<int>(std::floor(b->GetPosition().y / 5.0f)) * 5];
  std::printf("         rows:");
  for (const auto& [y, n] : rows) std::printf(" %d:%d", y, n);
  std::printf("\n");
  std::sort(moving.begin(), moving.end(), [](b2Body* a, b2Body* b) { return a->GetLinearVelocity().LengthSquared() > b->GetLinearVelocity().LengthSquared(); });
  for (size_t i = 0; i < std::min<size_t>(5, moving.size()); ++i) {
    b2Body* b = moving[i];
    std::printf("         fastest: %-8s at (%6.2f, %6.2f) speed %.3f turn %.3f contacts", WhatIs(*b->GetFixtureList()), b->GetPosition().x, b->GetPosition().y,
                b->GetLinearVelocity().Length(), b->GetAngularVelocity());
    int n = 0;
    for (b2ContactEdge* e = b->GetContactList(); e != nullptr; e = e->next) n += e->contact->IsTouching() ? 1 : 0;
    std::printf(" %d\n", n);
  }
}

// Pieces in play (not yet in the bottle) and how many of them are awake.
struct InPlay {
  int pieces = 0, awake = 0;
};
InPlay Count(const bench::PourStage& stage) {
  InPlay n;
  for (const Ball* ball : stage.pool().pooledBalls()) {
    const engine::GameObject* object = ball != nullptr ? &ball->gameObject() : nullptr;
    if (object == nullptr || !object->activeSelf()) continue;
    ++n.pieces;
    n.awake += object->GetComponent<engine::RigidBody>()->IsSleeping() ? 0 : 1;
  }
  return n;
}

double Median(std::vector<double> ms, int percent) {
  std::sort(ms.begin(), ms.end());
  return ms.empty() ? 0.0 : ms[std::min(ms.size() - 1, ms.size() * static_cast<size_t>(percent) / 100)];
}

void RunVariants(benchmark::State& state, int pieces) {
  std::vector<const Variant*> variants;
  for (const Variant& v : kVariants) {
    if (g_variantNames.empty() || std::find(g_variantNames.begin(), g_variantNames.end(), v.name) != g_variantNames.end()) variants.push_back(&v);
  }
  for (auto _ : state) {
    std::printf("\n%d pieces, held %.0f s, cut %.0f s\n%-10s | %-17s | %-6s | %-13s | %-14s | %-7s | %s\n", pieces, g_heldFrames * static_cast<double>(bench::PourStage::kDelta),
                g_cutFrames * static_cast<double>(bench::PourStage::kDelta), "variant", "held ms med / p95", "ratio", "held: awake", "asleep after s", "ms asleep",
                "after the cut: bottle / in play, awake");
    double baseMedian = 0.0;
    for (const Variant* variant : variants) {
      bench::PourStage stage(pieces);
      stage.HandOut(bench::BlockPositions(pieces / 4));
      for (int i = 0; i < g_pourFrames; ++i) stage.Frame();
      engine::PhysicsWorld& world = stage.scene().System<engine::PhysicsWorld>();
      world.SetSolverIterations(variant->velocity, variant->position);
      world.SetQuietLimits(variant->limits);
      std::vector<double> ms, asleepMs;
      double asleepAfter = -1.0;
      for (int i = 1; i <= g_heldFrames; ++i) {
        const auto start = std::chrono::steady_clock::now();
        stage.Frame();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        if (asleepAfter >= 0.0) asleepMs.push_back(ms.back());
        if (asleepAfter < 0.0 && i % 10 == 0 && Count(stage).awake == 0) asleepAfter = i * static_cast<double>(bench::PourStage::kDelta);
      }
      const InPlay held = Count(stage);
      stage.CutRope();
      for (int i = 0; i < g_cutFrames; ++i) stage.Frame();
      const InPlay cut = Count(stage);
      if (baseMedian == 0.0) baseMedian = Median(ms, 50);
      std::printf("%-10s | %7.2f / %7.2f | %6.3f | %5d / %5d | %14.1f | %7.2f | %5d / %5d, %5d\n", variant->name, Median(ms, 50), Median(ms, 95),
                  Median(ms, 50) / baseMedian, held.awake, held.pieces, asleepAfter, Median(asleepMs, 50), stage.HandedOut() - cut.pieces, cut.pieces,
                  cut.awake);
      std::fflush(stdout);
    }
  }
}

void Run(benchmark::State& state, int pieces) {
  for (auto _ : state) {
    bench::PourStage stage(pieces);
    stage.HandOut(bench::BlockPositions(pieces / 4));
    b2World& world = stage.scene().System<engine::PhysicsWorld>().box2dWorld();
    std::printf("\n%d pieces pouring:\n", pieces);
    for (int i = 1; i <= g_pourFrames; ++i) {
      stage.Frame();
      if (i % g_every == 0 && i < g_pourFrames) Look(world, i * static_cast<double>(bench::PourStage::kDelta));
    }
    std::printf("held by the rope after %.0f s of pouring:\n", g_pourFrames * static_cast<double>(bench::PourStage::kDelta));
    Look(world, 0.0);
    for (int i = 1; i <= g_heldFrames; ++i) {
      stage.Frame();
      if (i % g_every == 0) Look(world, i * static_cast<double>(bench::PourStage::kDelta));
    }
  }
}

int IntArg(const char* arg, const char* name, int fallback) {
  const size_t n = std::strlen(name);
  return std::strncmp(arg, name, n) == 0 ? std::max(1, std::atoi(arg + n)) : fallback;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> sizes = {10000};
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--sizes=", 8) == 0) {
      sizes.clear();
      for (const char* p = argv[i] + 8; p != nullptr; p = std::strchr(p, ',')) sizes.push_back(std::atoi(*p == ',' ? ++p : p));
    } else if (std::strncmp(argv[i], "--pour-frames=", 14) == 0) {
      g_pourFrames = IntArg(argv[i], "--pour-frames=", g_pourFrames);
    } else if (std::strncmp(argv[i], "--held-frames=", 14) == 0) {
      g_heldFrames = IntArg(argv[i], "--held-frames=", g_heldFrames);
    } else if (std::strncmp(argv[i], "--every=", 8) == 0) {
      g_every = IntArg(argv[i], "--every=", g_every);
    } else if (std::strncmp(argv[i], "--cut-frames=", 13) == 0) {
      g_cutFrames = IntArg(argv[i], "--cut-frames=", g_cutFrames);
    } else if (std::strncmp(argv[i], "--variants=", 11) == 0) {
      for (const char* p = argv[i] + 11; p != nullptr; p = std::strchr(p, ',')) {
        if (*p == ',') ++p;
        const char* end = std::strchr(p, ',');
        g_variantNames.emplace_back(p, end != nullptr ? static_cast<size_t>(end - p) : std::strlen(p));
      }
    } else {
      rest.push_back(argv[i]);
    }
  }
  for (int pieces : sizes) {
    benchmark::RegisterBenchmark(("HeldPile/" + std::to_string(pieces)).c_str(), [=](benchmark::State& s) { Run(s, pieces); })->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Variants/" + std::to_string(pieces)).c_str(), [=](benchmark::State& s) { RunVariants(s, pieces); })->Iterations(1)->Unit(benchmark::kMillisecond);
  }
  int restCount = static_cast<int>(rest.size());
  benchmark::Initialize(&restCount, rest.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
