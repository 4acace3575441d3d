#include "engine/ui/ui_raycast.h"

#include <algorithm>

#include "engine/core/scene.h"
#include "engine/input/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_element_index.h"

namespace engine {

std::vector<UIRaycastResult> UIRaycast(Scene& scene, Vec2 screenPoint) {
  std::vector<UIRaycastResult> hits;
  UIRaycast(scene, screenPoint, hits);
  return hits;
}

void UIRaycast(Scene& scene, Vec2 screenPoint, std::vector<UIRaycastResult>& hits) {
  hits.clear();
  const UIQuadSources* sources = scene.FindSystem<UIQuadSources>();
  if (sources == nullptr) return;
  const Screen& screen = scene.System<Screen>();
  // The sources in drawing order, in a list kept between casts (a cast never runs inside one).
  thread_local std::vector<UIQuadSource*> sorted;
  sources->SortedInto(sorted);
  // Back to front first, as drawn; reversed at the end.
  for (UIQuadSource* source : sorted) {
    auto* canvas = dynamic_cast<Canvas*>(source);
    if (canvas == nullptr) continue;
    canvas->Walk(screen.width(), screen.height(), [&](const UINode& node) {
      if (node.parts == nullptr || !Contains(node.screenRect, screenPoint) || !Contains(node.clip, screenPoint)) return;
      for (const Ref<Graphic>& ref : node.parts->graphics) {
        Graphic* graphic = ref.Get();
        if (graphic != nullptr && graphic->enabled() && graphic->raycastTarget) {
          hits.push_back({node.object, graphic, canvas, node.screenRect});
        }
      }
    });
  }
  std::reverse(hits.begin(), hits.end());
}

}  // namespace engine
