#pragma once
// One half of a cuttable rope, hidden until the cut: a hinge at the half's fixed end and a chain
// of segments, each pinned to the one before it, counted from the fixed end. Kinematic until the
// cut; then it swings and falls free, the segments beyond the cut folded onto the last one kept,
// and after disableCollisionTime its colliders switch off so it holds nothing any more.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/sphere_collider.h"
#include "engine/task/task.h"

class ChildRopeView : public engine::Component {
 public:
  // Set in the template.
  engine::Ref<engine::RigidBody> rgdBody;                 // the half's body at its fixed end
  std::vector<engine::Ref<engine::SphereCollider>> colliders;  // the segments, from the fixed end
  engine::Ref<engine::SphereCollider> hingeCollider;     // at the fixed end; may be absent
  int disableCollisionTime = 0;                           // milliseconds after the cut

  // Frees the half and folds away the segments from `index` on.
  void CutRope(int index);

 private:
  engine::Task<void> DisableCollider();
  static void Fold(engine::SphereCollider& segment);
};
