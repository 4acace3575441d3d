/*
 * Turns the state of a running scene into a JSON string that the browser page fetches through one
 * exported C function. SetQueriedScene chooses the scene, and each call of tumbix_screen_points
 * then has Answer read it afresh, with nothing kept from earlier calls but the buffer of the last
 * text. Positions come from a ScreenView built for that one answer, and the ropes pass through
 * RopeWatch objects that are sorted and filtered first.
 */
#include "web/page_queries.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "autoplay/rope_watch.h"
#include "autoplay/screen_view.h"
#include "course/rope_parent_controller.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "game/tumbix_game_manager.h"
#include "ui/clear_ui_controller.h"
#include "ui/clear_ui_view.h"
#include "ui/fail_ui_controller.h"
#include "ui/fail_ui_view.h"
#include "ui/game_ui_manager.h"

namespace web {
namespace {

// Not owned: it has to be set back to nullptr before the scene is destroyed, or the next question
// reads freed memory.
engine::Scene* queried = nullptr;

// An absent point becomes JSON null, which the page can tell apart from a real point at [0,0].
nlohmann::json Point(const std::optional<engine::Vec2>& point) {
  if (!point) return nullptr;
  return nlohmann::json::array({point->x, point->y});
}

// The screen's questions answered as one JSON object, in the canvas's drawing-buffer pixels:
//   {"status":4, "screen":[w,h], "pieces":N, "panel":[[x,y],...],
//    "ropes":[[[x,y],...],...] (the joints a touch reaches now of each intact rope, the highest
//    rope first),
//    "next":[x,y]|null, "retry":[x,y]|null}
std::string Answer() {
  nlohmann::json answer = nlohmann::json::object();
  // With no scene the answer is a bare {}, without any of the keys.
  if (queried == nullptr) return answer.dump();
  engine::Scene& scene = *queried;
  const autoplay::ScreenView view(scene);
  const TumbixGameManager* game = scene.FindObjectOfType<TumbixGameManager>();
  // A missing game manager gives 0, the same number as GameStatusEnum::None.
  answer["status"] = game != nullptr ? static_cast<int>(game->status()) : 0;
  answer["screen"] = Point(view.size());
  answer["pieces"] = scene.FindGameObjectsWithTag("Ball").size();
  nlohmann::json panel = nlohmann::json::array();
  for (const engine::Vec2& point : view.PanelPoints(6, 12)) panel.push_back(Point(point));
  answer["panel"] = panel;
  nlohmann::json ropes = nlohmann::json::array();
  std::vector<autoplay::RopeWatch> watches;
  for (RopeParentController* rope : scene.FindObjectsOfType<RopeParentController>()) watches.emplace_back(*rope);
  std::stable_sort(watches.begin(), watches.end(), [](const auto& a, const auto& b) { return a.top() > b.top(); });
  for (const autoplay::RopeWatch& rope : watches) {
    if (!rope.intact()) continue;
    nlohmann::json joints = nlohmann::json::array();
    for (JointView* joint : rope.joints()) {
      if (const std::optional<engine::Vec2> point = view.JointPoint(*joint)) joints.push_back(Point(point));
    }
    // A rope with no reachable joint is left out, so a position in "ropes" does not identify a
    // rope from one call to the next.
    if (!joints.empty()) ropes.push_back(joints);
  }
  answer["ropes"] = ropes;
  const GameUIManager* ui = scene.FindObjectOfType<GameUIManager>();
  const ClearUIController* clear = ui != nullptr ? ui->GetClearUIController() : nullptr;
  const FailUIController* fail = ui != nullptr ? ui->GetFailUIController() : nullptr;
  // Each link is tested before it is followed, so a missing manager, controller or view yields
  // null.
  answer["next"] = Point(clear != nullptr && clear->clearView ? view.ButtonCentre(clear->clearView->noThanksButton.Get()) : std::nullopt);
  answer["retry"] = Point(fail != nullptr && fail->failView ? view.ButtonCentre(fail->failView->continueButton.Get()) : std::nullopt);
  return answer.dump();
}

}  // namespace

void SetQueriedScene(engine::Scene* scene) { queried = scene; }

}  // namespace web

// The page reads the answer with UTF8ToString; it stays valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* tumbix_screen_points() {
  // Static, because a local string would be freed before the page could read it.
  static std::string answer;
  answer = web::Answer();
  return answer.c_str();
}
