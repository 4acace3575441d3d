#pragma once
// What the browser page may ask the running game, for its tests and tools: where on the canvas a
// finger would start play, cut a rope or press a screen's button. Reading only: nothing here
// changes the scene. The page calls `tumbix_screen_points()` (see page_queries.cpp).

namespace engine {
class Scene;
}

namespace web {

// The scene the page's questions are about (nullptr: none yet, the answers are empty).
void SetQueriedScene(engine::Scene* scene);

}  // namespace web
