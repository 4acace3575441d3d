// Cloning a piece-like prefab (root, one child, four components with a dozen fields and two
// references) through the loader, against building the same objects by hand in code.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/registry.h"
#include "engine/core/scene.h"

namespace {

enum class BenchKind { None, Normal, Ruby };

class BenchBody : public engine::Component {
 public:
  float radius = 0.25f;
  float mass = 1.0f;
  bool kinematic = false;
  engine::Vec3 velocity{0.0f};
};

class BenchPiece : public engine::Component {
 public:
  BenchKind kind = BenchKind::None;
  int points = 0;
  engine::Color color;
  engine::Ref<BenchBody> body;
  engine::Ref<engine::GameObject> trail;
};

class BenchTrail : public engine::Component {
 public:
  float time = 0.1f;
  float width = 0.2f;
  engine::Color color;
};

class BenchTag : public engine::Component {
 public:
  std::vector<int> checkpoints;
};

// The prefab text names its kind as "Normal", so these strings have to match the ones used there.
ENGINE_REGISTER_ENUM(BenchKind, {"None", BenchKind::None}, {"Normal", BenchKind::Normal}, {"Ruby", BenchKind::Ruby});
ENGINE_REGISTER_COMPONENT(BenchBody) {
  type.Field("radius", &BenchBody::radius).Field("mass", &BenchBody::mass).Field("kinematic", &BenchBody::kinematic).Field("velocity", &BenchBody::velocity);
}
ENGINE_REGISTER_COMPONENT(BenchPiece) {
  type.Field("kind", &BenchPiece::kind).Field("points", &BenchPiece::points).Field("color", &BenchPiece::color)
      .Field("body", &BenchPiece::body).Field("trail", &BenchPiece::trail);
}
ENGINE_REGISTER_COMPONENT(BenchTrail) {
  type.Field("time", &BenchTrail::time).Field("width", &BenchTrail::width).Field("color", &BenchTrail::color);
}
ENGINE_REGISTER_COMPONENT(BenchTag) { type.Field("checkpoints", &BenchTag::checkpoints); }

// The same piece is written out in BM_BuildByHand, so a value changed here must be changed there
// too, or the two timings no longer compare equal work. The reference "." points at the piece's
// own object, whose BenchBody fills the body field, and "Trail" points at the child.
const char* kPiece = R"({
  "name": "Ball", "tag": "Ball", "layer": 8,
  "transform": { "scale": [0.5, 0.5, 0.5] },
  "components": [
    { "type": "BenchBody", "radius": 0.5, "mass": 2, "kinematic": false, "velocity": [0, 0, 0] },
    { "type": "BenchPiece", "kind": "Normal", "points": 1, "color": [1, 0.8, 0.2, 1], "body": ".", "trail": "Trail" },
    { "type": "BenchTag", "checkpoints": [0, 0, 0] }
  ],
  "children": [ { "name": "Trail", "components": [ { "type": "BenchTrail", "time": 0.2, "width": 0.1, "color": [1, 1, 1, 0.5] } ] } ]
})";

// Objects made in each iteration before they are destroyed together. The item count is multiplied
// by it, so 10 iterations report 10,000 items and the rate is per object.
constexpr int kBatch = 1000;

// Writes the prefab file on the first call only. The two statics are initialised in the order they
// stand, so the file exists before the Assets object is made on its folder.
engine::Assets& BenchAssets() {
  static std::filesystem::path root = [] {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "tumbix-bench-assets";
    std::filesystem::create_directories(dir / "prefabs");
    // The temporary stream is closed at the end of this statement, which flushes the text to disk
    // before anything loads it.
    std::ofstream(dir / "prefabs/ball.json") << kPiece;
    return dir;
  }();
  static engine::Assets assets(root);
  return assets;
}

// Both benchmarks call this inside their timed loop, so their figures include tearing the objects
// down as well as making them.
void DestroyAll(engine::Scene& scene, std::vector<engine::GameObject*>& made) {
  for (engine::GameObject* o : made) scene.Destroy(*o);
  // Emptied before the frame frees the objects, so no dangling pointers stay in the list; clear
  // keeps the capacity for the next batch.
  made.clear();
  scene.RunFrame(1.0f / 60.0f);  // frees them
}

void BM_InstantiatePrefab(benchmark::State& state) {
  // Called once ahead of the loop, so the LoadPrefab call itself is not timed.
  engine::PrefabRef prefab = BenchAssets().LoadPrefab("prefabs/ball");
  engine::Scene scene;
  std::vector<engine::GameObject*> made;
  // Reserved up front so that growth of the list does not count in the timing.
  made.reserve(kBatch);
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) {
      made.push_back(&engine::Instantiate(scene, prefab, {float(i), 0.0f, 0.0f}, engine::IdentityRotation()));
    }
    DestroyAll(scene, made);
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_InstantiatePrefab)->Unit(benchmark::kMicrosecond);

// The same objects, components and values, written out in code.
void BM_BuildByHand(benchmark::State& state) {
  engine::Scene scene;
  std::vector<engine::GameObject*> made;
  made.reserve(kBatch);
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) {
      // The whole piece is put together between BeginBuild and EndBuild, so its fields, child,
      // links and position are all set by the time the build ends.
      scene.BeginBuild();
      engine::GameObject& ball = scene.CreateGameObject("Ball");
      ball.SetTag("Ball");
      ball.SetLayer(8);
      ball.transform().SetLocalScale(engine::Vec3(0.5f));
      // Only the radius and mass are assigned: the prefab's kinematic and velocity values equal
      // the member defaults, false and zero.
      BenchBody& body = ball.AddComponent<BenchBody>();
      body.radius = 0.5f;
      body.mass = 2.0f;
      BenchPiece& piece = ball.AddComponent<BenchPiece>();
      piece.kind = BenchKind::Normal;
      piece.points = 1;
      piece.color = {1.0f, 0.8f, 0.2f, 1.0f};
      ball.AddComponent<BenchTag>().checkpoints = {0, 0, 0};
      engine::GameObject& trail = scene.CreateGameObject("Trail", &ball.transform());
      BenchTrail& t = trail.AddComponent<BenchTrail>();
      t.time = 0.2f;
      t.width = 0.1f;
      t.color = {1.0f, 1.0f, 1.0f, 0.5f};
      // The links are set only now because the trail object did not exist when the piece component
      // was added.
      piece.body = &body;
      piece.trail = &trail;
      ball.transform().SetPositionAndRotation({float(i), 0.0f, 0.0f}, engine::IdentityRotation());
      scene.EndBuild();
      made.push_back(&ball);
    }
    DestroyAll(scene, made);
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_BuildByHand)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
