// The physics' quick type test gives dynamic_cast's answer for every component type, asked
// many times and for more types than it keeps.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/component_cast.h"
#include "engine/physics/edge_collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/sphere_collider.h"

namespace {

using engine::Collider;
using engine::Component;
using engine::RigidBody;
using engine::physics_detail::As;

// Types the physics never meets: enough of them to push the kept answers out several times.
template <int N>
class Plain : public Component {};

template <int... N>
void AddPlains(engine::GameObject& o, std::integer_sequence<int, N...>) {
  (o.AddComponent<Plain<N>>(), ...);
}

TEST(ComponentCast, AnswersAsDynamicCastForEveryTypeAndEveryRound) {
  engine::Scene scene;
  engine::GameObject& o = scene.CreateGameObject("mixed");
  o.AddComponent<RigidBody>();
  o.AddComponent<engine::SphereCollider>();
  o.AddComponent<engine::BoxCollider>();
  o.AddComponent<engine::EdgeCollider>();
  AddPlains(o, std::make_integer_sequence<int, 40>());
  const std::vector<Component*> list(o.components().begin(), o.components().end());
  int colliders = 0;
  int bodies = 0;
  for (int round = 0; round < 3; ++round) {
    for (Component* c : list) {
      EXPECT_EQ(As<Collider>(c), dynamic_cast<Collider*>(c)) << c->TypeName();
      EXPECT_EQ(As<RigidBody>(c), dynamic_cast<RigidBody*>(c)) << c->TypeName();
      colliders += As<Collider>(c) != nullptr;
      bodies += As<RigidBody>(c) != nullptr;
    }
  }
  EXPECT_EQ(colliders, 3 * 3);
  EXPECT_EQ(bodies, 3);
  EXPECT_EQ(As<Collider>(nullptr), nullptr);
}

}  // namespace
