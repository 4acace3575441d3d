/*
 * Poses are stored in the parent's space only; world values are worked out on demand by recursing
 * up the parents, so no cached result can go stale. World setters convert into the parent's space
 * and store the local result. Setters end in Touch, which raises the version of the whole subtree,
 * since moving a parent moves everything below it. SetParent edits both child lists and parent_
 * together, and the recursion relies on these links never forming a loop.
 */
#include "engine/core/transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {

void Transform::SetLocalPosition(const Vec3& p) {
  localPosition_ = p;
  Touch();
}

void Transform::SetLocalRotation(const Quat& q) {
  localRotation_ = q;
  Touch();
}

void Transform::SetLocalScale(const Vec3& s) {
  localScale_ = s;
  Touch();
}

Vec3 Transform::position() const { return parent_ != nullptr ? parent_->TransformPoint(localPosition_) : localPosition_; }

Quat Transform::rotation() const { return parent_ != nullptr ? parent_->rotation() * localRotation_ : localRotation_; }

// Multiplies axis by axis and ignores rotation, so under a rotated, unevenly scaled parent this is
// only an approximation of the real extent.
Vec3 Transform::lossyScale() const { return parent_ != nullptr ? parent_->lossyScale() * localScale_ : localScale_; }

// Scale applies first, then rotation, then translation: the same order as TransformPoint, and the
// two must agree.
Mat4 Transform::localToWorld() const {
  Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) * glm::scale(Mat4(1.0f), localScale_);
  return parent_ != nullptr ? parent_->localToWorld() * local : local;
}

void Transform::SetPosition(const Vec3& p) {
  localPosition_ = parent_ != nullptr ? parent_->InverseTransformPoint(p) : p;
  Touch();
}

void Transform::SetRotation(const Quat& q) {
  localRotation_ = parent_ != nullptr ? glm::inverse(parent_->rotation()) * q : q;
  Touch();
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
  if (parent_ != nullptr) {
    localPosition_ = parent_->InverseTransformPoint(p);
    localRotation_ = glm::inverse(parent_->rotation()) * q;
  } else {
    localPosition_ = p;
    localRotation_ = q;
  }
  Touch();
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
  Vec3 p = localRotation_ * (localScale_ * local) + localPosition_;
  return parent_ != nullptr ? parent_->TransformPoint(p) : p;
}

// Undoes TransformPoint in reverse: ancestors first, from the root down, then translation,
// rotation and scale. For an unrotated root at x 10 with scale 2, world x 14 becomes 4, then 2.
Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
  Vec3 p = parent_ != nullptr ? parent_->InverseTransformPoint(world) : world;
  Vec3 unrotated = glm::inverse(localRotation_) * (p - localPosition_);
  // A zero scale flattens its axis and cannot be undone; 0 keeps infinities and NaN out of the
  // stored positions.
  auto safeDivide = [](float v, float s) { return s != 0.0f ? v / s : 0.0f; };
  return {safeDivide(unrotated.x, localScale_.x), safeDivide(unrotated.y, localScale_.y), safeDivide(unrotated.z, localScale_.z)};
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  // Parenting under itself or a descendant would close a loop, and every walk up or down the tree
  // would never end.
  if (parent == parent_ || parent == this || (parent != nullptr && parent->IsChildOf(*this))) {
    return;
  }
  if (parent != nullptr && (gameObject().destroyed_ || parent->gameObject().destroyed_)) {
    // A destroyed object never gains a parent or a child: either would point at freed memory.
    // (Taking one out to the root is fine: that is how Destroy detaches it.)
    log::Error("Cannot put {} under {}: {} is destroyed", gameObject().path(), parent->gameObject().path(),
               gameObject().destroyed_ ? gameObject().path() : parent->gameObject().path());
    return;
  }
  // Read before parent_ changes, because these walk through the old parent.
  Vec3 worldPos = position();
  Quat worldRot = rotation();
  Vec3 worldScale = lossyScale();
  if (parent_ != nullptr) {
    auto& siblings = *parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  parent_ = parent;
  if (parent_ != nullptr) {
    if (parent_->children_ == nullptr) parent_->children_ = std::make_unique<std::vector<Transform*>>();
    parent_->children_->push_back(this);
  }
  // A root has no parent that could be inactive, so it counts as under an active one.
  gameObject().RefreshActive(parent_ != nullptr ? parent_->gameObject().activeInHierarchy() : true);
  if (worldPositionStays) {
    Vec3 parentScale = parent_ != nullptr ? parent_->lossyScale() : Vec3(1.0f);
    // Picks the local scale that multiplies back to the old world scale: world 6 under a parent of
    // 3 stores 2. On an axis where the parent's scale is 0 the world value is stored as it is.
    localScale_ = {parentScale.x != 0 ? worldScale.x / parentScale.x : worldScale.x,
                   parentScale.y != 0 ? worldScale.y / parentScale.y : worldScale.y,
                   parentScale.z != 0 ? worldScale.z / parentScale.z : worldScale.z};
    SetPositionAndRotation(worldPos, worldRot);
  } else {
    Touch();
  }
}

const std::vector<Transform*>& Transform::NoChildren() {
  static const std::vector<Transform*> none;
  return none;
}

Transform* Transform::Find(std::string_view childName) const {
  for (Transform* child : children()) {
    if (child->gameObject().name() == childName) {
      return child;
    }
  }
  return nullptr;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t != nullptr; t = t->parent_) {
    if (t == &ancestor) {
      return true;
    }
  }
  return false;
}

void Transform::Touch() {
  ++version_;
  if (children_ == nullptr) return;
  for (Transform* child : *children_) {
    child->Touch();
  }
}

}  // namespace engine
