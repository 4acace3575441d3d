#include "course/rope_parent_controller.h"

#include "course/rope.h"
#include "engine/assets/registry.h"
#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace {

size_t CountBodies(const engine::Transform& t) {
  size_t bodies = t.gameObject().GetComponent<engine::RigidBody>() != nullptr ? 1 : 0;
  for (const engine::Transform* child : t.children()) bodies += CountBodies(*child);
  return bodies;
}

}  // namespace

void RopeParentController::Awake() {
  // The halves' lines are made with the stage rather than in the frame of the cut, and the
  // world's list of linked bodies has room for every link of the rope, intact and cut.
  for (ChildRopeView* half : {leftRope.Get(), rightRope.Get()}) {
    if (half == nullptr) continue;
    if (Rope* rope = half->gameObject().GetComponent<Rope>()) rope->Prepare();
  }
  scene().System<engine::PhysicsWorld>().ReserveNestedBodies(CountBodies(transform()));
}

void RopeParentController::CutRope(int jointNo) {
  if (jointNo < 1 || jointNo > jointNum) {
    engine::log::Error("{}: joint {} is not one of the rope's joints 1 to {}", gameObject().path(), jointNo, jointNum);
    return;
  }
  // The path is built only when the line is wanted: a cut is a frame of play.
  if (engine::log::Wanted(engine::log::Level::Debug)) engine::log::Debug("{} cut at joint {}", gameObject().path(), jointNo);
  if (engine::GameObject* intact = parentAllObj.Get()) intact->SetActive(false);
  ChildRopeView* left = leftRope.Get();
  ChildRopeView* right = rightRope.Get();
  if (left != nullptr) left->gameObject().SetActive(true);
  if (right != nullptr) right->gameObject().SetActive(true);
  if (left != nullptr) left->CutRope(jointNo - 1);
  if (right != nullptr) right->CutRope(jointNum - jointNo);
}

ENGINE_REGISTER_COMPONENT(RopeParentController) {
  type.Field("parentAllObj", &RopeParentController::parentAllObj)
      .Field("leftRope", &RopeParentController::leftRope)
      .Field("rightRope", &RopeParentController::rightRope)
      .Field("jointNum", &RopeParentController::jointNum);
}
