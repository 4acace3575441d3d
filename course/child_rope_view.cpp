#include "course/child_rope_view.h"

#include "engine/assets/registry.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/point_joint.h"
#include "engine/task/scheduler.h"

void ChildRopeView::CutRope(int index) {
  engine::RigidBody* body = rgdBody.Get();
  if (body == nullptr) return;
  body->SetKinematic(false);
  for (size_t i = 0; i < colliders.size(); ++i) {
    engine::SphereCollider* segment = colliders[i].Get();
    if (segment == nullptr) continue;
    if (index >= 0 && i >= static_cast<size_t>(index)) {
      Fold(*segment);
    } else if (engine::RigidBody* link = segment->gameObject().GetComponent<engine::RigidBody>()) {
      link->SetKinematic(false);  // a link of the chain swings on its own pin
    }
  }
  engine::Forget(DisableCollider());
}

// The segment collapses onto the one before it and leaves the simulation: its collider, and its
// own link of the chain when it has one, so that nothing invisible hangs on the rope.
void ChildRopeView::Fold(engine::SphereCollider& segment) {
  engine::GameObject& object = segment.gameObject();
  object.transform().SetLocalPosition(engine::Vec3(0.0f));
  object.transform().SetLocalRotation(engine::IdentityRotation());
  segment.SetEnabled(false);
  if (engine::PointJoint* pin = object.GetComponent<engine::PointJoint>()) pin->SetEnabled(false);
  if (engine::RigidBody* link = object.GetComponent<engine::RigidBody>()) link->SetEnabled(false);
}

engine::Task<void> ChildRopeView::DisableCollider() {
  co_await engine::Delay(disableCollisionTime);
  for (const engine::Ref<engine::SphereCollider>& segment : colliders) {
    if (engine::SphereCollider* collider = segment.Get()) collider->SetEnabled(false);
  }
  if (engine::SphereCollider* hinge = hingeCollider.Get()) hinge->SetEnabled(false);
}

ENGINE_REGISTER_COMPONENT(ChildRopeView) {
  type.Field("rgdBody", &ChildRopeView::rgdBody)
      .Field("colliders", &ChildRopeView::colliders)
      .Field("hingeCollider", &ChildRopeView::hingeCollider)
      .Field("disableCollisionTime", &ChildRopeView::disableCollisionTime);
}
