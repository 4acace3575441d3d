#pragma once
// Position, rotation and scale of a GameObject in its parent's space, and the hierarchy.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class GameObject;

class Transform {
 public:
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const;

  // Local space: relative to the parent (world space for a root).
  const Vec3& localPosition() const { return localPosition_; }
  const Quat& localRotation() const { return localRotation_; }
  const Vec3& localScale() const { return localScale_; }
  void SetLocalPosition(const Vec3& p);
  void SetLocalRotation(const Quat& q);
  void SetLocalScale(const Vec3& s);

  // World space.
  Vec3 position() const;
  Quat rotation() const;
  Vec3 lossyScale() const;
  Mat4 localToWorld() const;
  void SetPosition(const Vec3& p);
  void SetRotation(const Quat& q);
  void SetPositionAndRotation(const Vec3& p, const Quat& q);

  Vec3 TransformPoint(const Vec3& local) const;
  Vec3 InverseTransformPoint(const Vec3& world) const;

  // Hierarchy. With worldPositionStays the object keeps its world pose under the new parent.
  Transform* parent() const { return parent_; }
  const std::vector<Transform*>& children() const { return children_ != nullptr ? *children_ : NoChildren(); }
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform* Find(std::string_view childName) const;  // direct child by name
  bool IsChildOf(const Transform& ancestor) const;    // true for itself too

  // Grows whenever this transform's world pose may have changed (its own setters or an
  // ancestor's). Physics uses it to notice objects moved by game code.
  uint32_t version() const { return version_; }

 private:
  // Only an object makes one: its own, which it holds at a fixed place, so that the transform
  // finds its object without a pointer to it (thousands of pieces).
  friend class GameObject;
  Transform() = default;

  void Touch();
  static const std::vector<Transform*>& NoChildren();

  Transform* parent_ = nullptr;
  std::unique_ptr<std::vector<Transform*>> children_;  // made for the first child: most objects have none
  Vec3 localPosition_{0.0f};
  Quat localRotation_ = IdentityRotation();
  Vec3 localScale_{1.0f};
  uint32_t version_ = 0;
};

}  // namespace engine
