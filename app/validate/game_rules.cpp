/*
 * Builds a prefab into a scratch scene and inspects the resulting objects for the links, counts
 * and numbering that the game's components rely on. CheckGameRules owns that scene and its open
 * build, and hands the root objects to a RuleCheck, which runs either the scene rules or the stage
 * rules. The rules gather messages instead of stopping at the first, so one run can list many
 * faults. Later rules skip what an earlier one has already reported as absent. The messages are
 * plain strings, so they outlive the objects they describe.
 */
#include "validate/game_rules.h"

#include <algorithm>
#include <bit>
#include <map>
#include <optional>
#include <set>

#include <spdlog/fmt/fmt.h>

#include "bottle/bottle_cap_view.h"
#include "bottle/bottle_controller.h"
#include "bottle/in_game_manager.h"
#include "camera/camera_line_view.h"
#include "course/ball_pool.h"
#include "course/generater_view.h"
#include "course/joint_view.h"
#include "course/rate_up_box_view.h"
#include "course/rope_parent_controller.h"
#include "course/system_input_controller.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/prefab.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "game/course_object_controller.h"
#include "game/gimmick_initialize_controller.h"
#include "game/scene_controller.h"
#include "game/score_manager.h"
#include "game/stage_manager.h"
#include "game/stage_setting.h"
#include "game/tumbix_game_manager.h"
#include "ui/game_ui_manager.h"

namespace {

constexpr int kJointLayer = 10;  // where the touch ray looks for rope joints

template <class T>
void Collect(engine::GameObject& at, std::vector<T*>& out) {
  // Depth first, an object before its children, so faults come out in hierarchy order. Rope also
  // calls this directly to search a single subtree.
  for (T* component : at.GetComponents<T>()) out.push_back(component);
  for (const engine::Transform* child : at.transform().children()) Collect(child->gameObject(), out);
}

// Components of type T anywhere under the roots, inactive objects included.
template <class T>
std::vector<T*> InTree(const std::vector<engine::GameObject*>& roots) {
  std::vector<T*> found;
  for (engine::GameObject* root : roots) Collect(*root, found);
  return found;
}

void CollectTagged(engine::GameObject& at, std::string_view tag, std::vector<engine::GameObject*>& out) {
  if (at.CompareTag(tag)) out.push_back(&at);
  for (const engine::Transform* child : at.transform().children()) CollectTagged(child->gameObject(), tag, out);
}

// Names a checkpoint by the position of its single bit, counted from 1: value 4 has two trailing
// zeros and gives Point03, and 512 gives Point10. A value with no bit or several, such as 0 or 6,
// is printed as the bare number.
std::string CheckPointName(CheckPointEnum point) {
  const auto bits = static_cast<uint32_t>(point);
  if (std::popcount(bits) != 1) return fmt::format("{}", bits);
  return fmt::format("Point{:02d}", std::countr_zero(bits) + 1);
}

// Serves one file: run Stage or Scene, then take the faults. The root list must not be empty,
// because both start from its first element.
class RuleCheck {
 public:
  RuleCheck(const engine::Prefab& prefab, std::vector<engine::GameObject*> roots) : file_(prefab.file()), roots_(std::move(roots)) {}

  void Stage() {
    engine::GameObject& root = *roots_.front();
    // Looked up on the first root itself, whereas the other components may sit anywhere in the
    // tree. A null manager is passed on, so that rules which do not need it still run.
    StageManager* manager = root.GetComponent<StageManager>();
    if (manager == nullptr) Fault(root, "no StageManager on the stage's root");
    const StageSetting* setting = One<StageSetting>(root, "StageSetting");
    Course(root);
    Generator(root, manager);
    Bottle(root);
    const GimmickInitializeController* gimmicks = nullptr;
    if (manager != nullptr) {
      gimmicks = manager->gimmickInitController.Get();
      if (gimmicks == nullptr) Fault(root, "StageManager.gimmickInitController is not set");
    }
    // These rules pair views with their data by index and need both sides; whichever is null has
    // been reported by now.
    if (gimmicks != nullptr && setting != nullptr) {
      DataLists(*gimmicks, *setting);
      CheckPointOrder(*gimmicks, *setting);
    }
    // A stage without ropes passes; each rope found is checked by itself.
    for (RopeParentController* rope : InTree<RopeParentController>(roots_)) Rope(*rope);
  }

  void Scene() {
    engine::GameObject& root = *roots_.front();
    // One records the fault itself when it returns null, so skipping the block loses no message.
    if (const TumbixGameManager* game = One<TumbixGameManager>(root, "TumbixGameManager")) {
      if (!game->fadeView) Fault(game->gameObject(), "TumbixGameManager.fadeView is not set: no stage would load");
      if (game->stageTemplates.empty()) Fault(game->gameObject(), "TumbixGameManager.stageTemplates is empty");
      for (size_t i = 0; i < game->stageTemplates.size(); ++i) {
        if (!game->stageTemplates[i]) Fault(game->gameObject(), fmt::format("TumbixGameManager.stageTemplates[{}] is not set", i));
      }
    }
    // For these three only the count matters, so the returned pointer is dropped.
    One<ScoreManager>(root, "ScoreManager");
    One<SceneController>(root, "SceneController");
    One<SystemInputController>(root, "SystemInputController");
    if (const BallPool* pool = One<BallPool>(root, "BallPool"); pool != nullptr && !pool->ballTemplate) {
      Fault(pool->gameObject(), "BallPool.ballTemplate is not set");
    }
    if (const GameUIManager* ui = One<GameUIManager>(root, "GameUIManager")) {
      // Pairs each link's state with its field name, so that each unset link gets a message of its
      // own. A new link to check needs only a new row here.
      const std::pair<bool, const char*> links[] = {
          {ui->startUIController != nullptr, "startUIController"}, {ui->clearUIController != nullptr, "clearUIController"},
          {ui->fadeController != nullptr, "fadeController"},       {ui->failUIController != nullptr, "failUIController"},
          {ui->inGameUIController != nullptr, "inGameUIController"}, {ui->scoreCountUpController != nullptr, "scoreCountUpController"}};
      for (const auto& [set, name] : links) {
        if (!set) Fault(ui->gameObject(), fmt::format("GameUIManager.{} is not set", name));
      }
    }
  }

  // Moves the list out, hence callable only on an rvalue; the RuleCheck is spent afterwards.
  std::vector<std::string> faults() && { return std::move(faults_); }

 private:
  void Fault(const engine::GameObject& at, const std::string& message) { faults_.push_back(file_ + ": " + at.path() + ": " + message); }

  // The one component of type T in the file; a fault (on `root`) when there is none or several.
  template <class T>
  T* One(engine::GameObject& root, const char* name) {
    // Searches under all the roots; the root argument only gives the fault a place when there is
    // no single component to blame.
    const std::vector<T*> found = InTree<T>(roots_);
    if (found.size() == 1) return found.front();
    if (found.empty()) {
      Fault(root, fmt::format("no {}", name));
    } else {
      std::string where;
      for (const T* component : found) where += (where.empty() ? "" : ", ") + component->gameObject().path();
      Fault(root, fmt::format("{} {} components (needs exactly one): {}", found.size(), name, where));
    }
    return nullptr;
  }

  void Course(engine::GameObject& root) {
    std::vector<engine::GameObject*> courses;
    for (engine::GameObject* r : roots_) CollectTagged(*r, "Course", courses);
    // The component is looked for only when there is exactly one course, since with several it is
    // unclear which one counts.
    if (courses.size() != 1) {
      Fault(root, fmt::format("{} objects tagged \"Course\" (needs exactly one)", courses.size()));
    } else if (courses.front()->GetComponent<CourseObjectController>() == nullptr) {
      Fault(*courses.front(), "the course (tagged \"Course\") has no CourseObjectController");
    }
  }

  void Generator(engine::GameObject& root, const StageManager* manager) {
    // Several generators are accepted, unlike the components that go through One.
    if (InTree<GeneraterView>(roots_).empty()) Fault(root, "no generator (GeneraterView)");
    if (manager != nullptr && !manager->generaterView) Fault(root, "StageManager.generaterView is not set");
  }

  void Bottle(engine::GameObject& root) {
    const std::vector<BottleController*> bottles = InTree<BottleController>(roots_);
    if (bottles.empty()) Fault(root, "no bottle (BottleController)");
    const std::vector<BottleCapView*> caps = InTree<BottleCapView>(roots_);
    // Any number of bottles may exist, but each needs a cap of its own. The match is by pointer,
    // so a cap linked to another bottle does not count.
    for (const BottleController* bottle : bottles) {
      if (!bottle->bottleView) Fault(bottle->gameObject(), "BottleController.bottleView is not set");
      const bool capped = std::any_of(caps.begin(), caps.end(), [&](const BottleCapView* cap) { return cap->controller.Get() == bottle; });
      if (!capped) Fault(bottle->gameObject(), "the bottle has no cap (a BottleCapView whose controller is this bottle)");
    }
    if (const InGameManager* inGame = One<InGameManager>(root, "InGameManager"); inGame != nullptr && !inGame->bottleController) {
      Fault(inGame->gameObject(), "InGameManager.bottleController is not set");
    }
  }

  template <class View, class Data>
  void DataList(const GimmickInitializeController& gimmicks, const std::vector<engine::Ref<View>>& views, const char* viewsName,
                const std::vector<std::optional<Data>>& datas, const char* datasName, const engine::GameObject& setting) {
    // Entry i of the views goes with entry i of the data, so unequal lengths leave something
    // unpaired. With 3 views and 2 data entries the count is reported once, and the loop below
    // then checks only the view at index 2.
    if (views.size() != datas.size()) {
      Fault(gimmicks.gameObject(), fmt::format("GimmickInitializeController.{} lists {} views but StageSetting.{} holds {}",
                                               viewsName, views.size(), datasName, datas.size()));
    }
    for (size_t i = 0; i < views.size(); ++i) {
      if (!views[i]) Fault(gimmicks.gameObject(), fmt::format("GimmickInitializeController.{}[{}] is not set", viewsName, i));
      if (i < datas.size() && !datas[i]) Fault(setting, fmt::format("StageSetting.{}[{}] is empty", datasName, i));
    }
    // The reverse check: a view placed in the stage but left out of the list would pass the loop
    // above unnoticed.
    for (const View* view : InTree<View>(roots_)) {
      const bool listed = std::any_of(views.begin(), views.end(), [&](const engine::Ref<View>& v) { return v.Get() == view; });
      if (!listed) Fault(view->gameObject(), fmt::format("not in GimmickInitializeController.{}: it gets no data", viewsName));
    }
  }

  void DataLists(const GimmickInitializeController& gimmicks, const StageSetting& setting) {
    DataList(gimmicks, gimmicks.rateUpBoxViews, "rateUpBoxViews", setting.rateUpBoxDatas, "rateUpBoxDatas", setting.gameObject());
    DataList(gimmicks, gimmicks.cameraLineViews, "cameraLineViews", setting.cameraLineDatas, "cameraLineDatas", setting.gameObject());
  }

  // The camera takes checkpoints only in rising order of their bits, so as the pieces fall each
  // line must carry a higher checkpoint than every line above it.
  void CheckPointOrder(const GimmickInitializeController& gimmicks, const StageSetting& setting) {
    // Keyed by the checkpoint's bits, so the second loop visits the lines in rising checkpoint
    // order, whatever their order in the list.
    std::map<uint32_t, const CameraLineView*> byPoint;
    for (size_t i = 0; i < gimmicks.cameraLineViews.size(); ++i) {
      const CameraLineView* view = gimmicks.cameraLineViews[i].Get();
      // An unset entry was reported by DataLists, which Stage runs first.
      if (view == nullptr) continue;
      // The stage's data takes precedence over the value on the view. The view's own value is used
      // where the data list is too short or its slot is empty.
      const CheckPointEnum point =
          i < setting.cameraLineDatas.size() && setting.cameraLineDatas[i] ? setting.cameraLineDatas[i]->checkPoint : view->checkPoint;
      const auto bits = static_cast<uint32_t>(point);
      // A value that is not a single bit has no place in the order, so the line is left out of the
      // map and of the height comparison.
      if (std::popcount(bits) != 1) {
        Fault(view->gameObject(), fmt::format("checkpoint {} is not one checkpoint (Point01 to Point10)", bits));
        continue;
      }
      // The first line with a given checkpoint keeps the slot; a later one is reported and takes
      // no part in the height check.
      const auto [at, added] = byPoint.emplace(bits, view);
      if (!added) {
        Fault(view->gameObject(), fmt::format("shares checkpoint {} with {}: the camera moves for the first of them only",
                                              CheckPointName(point), at->second->gameObject().path()));
      }
    }
    const CameraLineView* above = nullptr;
    uint32_t abovePoint = 0;
    for (const auto& [bits, view] : byPoint) {
      // Equal heights are a fault too. With Point01 at y 10, Point02 at 4 and Point03 at 7,
      // Point03 is reported against Point02, as 7 is not below 4.
      if (above != nullptr && view->transform().position().y >= above->transform().position().y) {
        Fault(view->gameObject(), fmt::format("checkpoint {} at y {} is not below {} at y {}: the camera takes checkpoints in rising "
                                              "order as the pieces fall, so it would skip one",
                                              CheckPointName(static_cast<CheckPointEnum>(bits)), view->transform().position().y,
                                              CheckPointName(static_cast<CheckPointEnum>(abovePoint)), above->transform().position().y));
      }
      // Moves on even after a fault, so each line is compared with its direct predecessor. That is
      // enough to prove the whole order: if each step goes down, the entire chain does.
      above = view;
      abovePoint = bits;
    }
  }

  void Rope(const RopeParentController& rope) {
    const engine::GameObject& at = rope.gameObject();
    if (!rope.leftRope) Fault(at, "RopeParentController.leftRope is not set");
    if (!rope.rightRope) Fault(at, "RopeParentController.rightRope is not set");
    // With jointNum below 1 the final loop does not run, and each joint found fails the range test
    // instead.
    if (rope.jointNum < 1) Fault(at, fmt::format("RopeParentController.jointNum is {}: a rope has joints 1 to jointNum", rope.jointNum));
    engine::GameObject* intact = rope.parentAllObj.Get();
    // The joints are searched under this object, so without it there is nothing more to check on
    // the rope.
    if (intact == nullptr) {
      Fault(at, "RopeParentController.parentAllObj is not set");
      return;
    }
    std::vector<JointView*> joints;
    // Takes joints from this subtree only; a JointView elsewhere does not count towards the rope's
    // numbers.
    Collect(*intact, joints);
    std::set<int> numbers;
    for (const JointView* joint : joints) {
      const engine::GameObject& object = joint->gameObject();
      // Compares identity, so a joint that sits under this rope but links to another one is
      // caught.
      if (joint->controller.Get() != &rope) Fault(object, "JointView.controller is not the rope it belongs to");
      if (object.layer() != kJointLayer) {
        Fault(object, fmt::format("on layer {}: the touch ray finds rope joints on layer {} only", object.layer(), kJointLayer));
      }
      if (object.GetComponent<engine::Collider>() == nullptr) Fault(object, "a joint without a collider cannot be touched");
      const int number = JointView::ParseJointNo(object.name());
      // Only valid numbers enter the set. For jointNum 3 and joints numbered 1, 2, 2 and 5, the
      // second 2 and the 5 are reported here, and the loop below adds that joint3 is absent.
      if (number < 1 || number > rope.jointNum) {
        Fault(object, fmt::format("a joint is named \"joint\" and its number, 1 to the rope's jointNum {}", rope.jointNum));
      } else if (!numbers.insert(number).second) {
        Fault(object, fmt::format("a second joint{}", number));
      }
    }
    // Finds the gaps, which the loop over existing joints cannot see. They are reported on the
    // parent, as there is no joint object to name.
    for (int n = 1; n <= rope.jointNum; ++n) {
      if (numbers.count(n) == 0) Fault(*intact, fmt::format("no joint{} (jointNum is {})", n, rope.jointNum));
    }
  }

  std::string file_;
  // Not owned: the pointers are good only until CheckGameRules destroys the roots.
  std::vector<engine::GameObject*> roots_;
  std::vector<std::string> faults_;
};

}  // namespace

std::vector<std::string> CheckGameRules(const engine::Prefab& prefab) {
  // Built as loading builds it, but inspected and destroyed while the build is still open, so no
  // component wakes.
  engine::Scene scratch;
  // Must be matched by one EndBuild on each way out, which is why the normal path and the catch
  // block both call it.
  scratch.BeginBuild();
  std::vector<std::string> faults;
  try {
    const std::vector<engine::GameObject*> roots = engine::BuildAll(scratch, prefab);
    RuleCheck check(prefab, roots);
    if (prefab.isScene()) {
      check.Scene();
    } else {
      check.Stage();
    }
    // Taken before the roots are destroyed; from here on nothing may use the check's object
    // pointers.
    faults = std::move(check).faults();
    for (engine::GameObject* root : roots) scratch.Destroy(*root);
  } catch (...) {
    // Closes the build before passing the exception on; ValidateFiles catches it, prints its
    // message and counts the file as failed.
    scratch.EndBuild();
    throw;
  }
  scratch.EndBuild();
  return faults;
}
