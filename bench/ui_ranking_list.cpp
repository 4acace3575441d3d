// The UI's per-frame work on its largest screen: a ranking list of N rows (a background, a place
// number, a flag and a name each) scrolled under a mask, as the clear screen shows it. Measures
// collecting the quads of a frame (still and scrolling), a ray cast at a point on the list, and a counter label whose
// text changes every frame (the count-ups).

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/input/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_raycast.h"
#include "engine/ui/vertical_layout_group.h"

namespace {

using engine::GameObject;
using engine::Vec2;

GameObject& Element(engine::Scene& scene, GameObject& parent, const char* name, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 size,
                    Vec2 position = Vec2(0.0f)) {
  GameObject& o = scene.CreateGameObject(name, &parent.transform());
  auto& rt = o.AddComponent<engine::RectTransform>();
  rt.anchorMin = anchorMin;
  rt.anchorMax = anchorMax;
  rt.pivot = pivot;
  rt.sizeDelta = size;
  rt.SetAnchoredPosition(position);
  return o;
}

struct RankingScreen {
  // `rowsClip`: each row clips what it holds to itself, as the game's rows do.
  explicit RankingScreen(int rows, bool rowsClip = false) {
    scene.System<engine::Screen>().SetSize(1080, 1920);
    GameObject& canvasObject = scene.CreateGameObject("Canvas");
    canvas = &canvasObject.AddComponent<engine::Canvas>();
    GameObject& viewport = Element(scene, canvasObject, "Viewport", {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {-100, 900});
    viewport.AddComponent<engine::RectMask>();
    viewport.AddComponent<engine::Image>().color = {0, 0, 0, 0.5f};
    content = &Element(scene, viewport, "Content", {0, 1}, {1, 1}, {0.5f, 1}, {0, 100.0f * static_cast<float>(rows)});
    content->AddComponent<engine::VerticalLayoutGroup>();
    for (int i = 0; i < rows; ++i) {
      GameObject& row = Element(scene, *content, "Row", {0, 1}, {1, 1}, {0.5f, 1}, {0, 100});
      row.AddComponent<engine::Image>().color = {1, 1, 1, 0.8f};
      if (rowsClip) row.AddComponent<engine::RectMask>();
      auto& no = Element(scene, row, "No", {0, 0}, {0, 1}, {0, 0.5f}, {150, 0}).AddComponent<engine::Text>();
      no.text = std::to_string(i + 1);
      no.fontSize = 48;
      no.alignment = engine::TextAnchor::MiddleCenter;
      Element(scene, row, "Flag", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {90, 60}, {170, 0}).AddComponent<engine::Image>();
      auto& name = Element(scene, row, "Name", {0, 0}, {1, 1}, {0, 0.5f}, {-300, 0}, {130, 0}).AddComponent<engine::Text>();
      name.text = "Player " + std::to_string(i + 1);
      name.fontSize = 48;
      name.alignment = engine::TextAnchor::MiddleLeft;
    }
    // Scrolled to the middle of the list.
    content->transform().SetLocalPosition({0, 50.0f * static_cast<float>(rows), 0});
  }

  engine::Scene scene;
  engine::Canvas* canvas = nullptr;
  GameObject* content = nullptr;
};

void BM_CollectQuads(benchmark::State& state) {
  RankingScreen screen(static_cast<int>(state.range(0)), state.range(1) != 0);
  std::vector<engine::UIQuad> quads;
  screen.canvas->CollectUIQuads(1080, 1920, quads);  // lays the labels out once
  for (auto _ : state) {
    quads.clear();
    screen.canvas->CollectUIQuads(1080, 1920, quads);
    benchmark::DoNotOptimize(quads.data());
  }
  state.counters["quads"] = static_cast<double>(quads.size());
}
BENCHMARK(BM_CollectQuads)->ArgsProduct({{100, 300, 1000}, {0, 1}})->ArgNames({"rows", "clip"})->Unit(benchmark::kMicrosecond);

// The same while the list scrolls, as it does after a clear: every row moves every frame.
void BM_CollectQuadsScrolling(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  RankingScreen screen(rows, state.range(1) != 0);
  std::vector<engine::UIQuad> quads;
  screen.canvas->CollectUIQuads(1080, 1920, quads);
  const float middle = 50.0f * static_cast<float>(rows);
  int frame = 0;
  for (auto _ : state) {
    // 7 units a frame over 300 frames, then back: rows come into view and leave it.
    screen.content->transform().SetLocalPosition({0, middle + 7.0f * static_cast<float>(frame++ % 300), 0});
    quads.clear();
    screen.canvas->CollectUIQuads(1080, 1920, quads);
    benchmark::DoNotOptimize(quads.data());
  }
  state.counters["quads"] = static_cast<double>(quads.size());
}
BENCHMARK(BM_CollectQuadsScrolling)->ArgsProduct({{300}, {0, 1}})->ArgNames({"rows", "clip"})->Unit(benchmark::kMicrosecond);

void BM_Raycast(benchmark::State& state) {
  RankingScreen screen(static_cast<int>(state.range(0)));
  size_t hits = 0;
  for (auto _ : state) {
    hits = engine::UIRaycast(screen.scene, {540, 960}).size();
    benchmark::DoNotOptimize(hits);
  }
  state.counters["hits"] = static_cast<double>(hits);
}
BENCHMARK(BM_Raycast)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_CountingLabel(benchmark::State& state) {
  RankingScreen screen(1);
  GameObject& label = Element(screen.scene, screen.canvas->gameObject(), "Score", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {800, 200});
  auto& text = label.AddComponent<engine::Text>();
  text.fontSize = 120;
  std::vector<engine::UIQuad> quads;
  int value = 0;
  for (auto _ : state) {
    text.text = std::to_string(value++ % 100000);
    quads.clear();
    screen.canvas->CollectUIQuads(1080, 1920, quads);
    benchmark::DoNotOptimize(quads.data());
  }
}
BENCHMARK(BM_CountingLabel)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
