#pragma once
// The orthographic camera. It looks along its object's forward axis (+z for an unrotated
// object, so a camera at z = -10 sees the course in the x/y plane with x to the right and y up)
// and shows orthographicSize world units from the centre of the screen to its top edge.
//
// Screen points are pixels with the origin at the top-left corner and y growing downwards;
// their z is a distance in world units along the camera's forward axis.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

struct Ray {
  Vec3 origin;
  Vec3 direction;  // unit length

  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// An axis-aligned box in world space.
struct Box3 {
  Vec3 min;
  Vec3 max;

  Box3 Grown(float by) const { return {min - Vec3(by), max + Vec3(by)}; }
  bool Overlaps(const Vec3& lo, const Vec3& hi) const {
    return lo.x <= max.x && hi.x >= min.x && lo.y <= max.y && hi.y >= min.y && lo.z <= max.z && hi.z >= min.z;
  }
};

class Camera : public Component {
 public:
  float orthographicSize = 5.0f;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  Color backgroundColor{0.1f, 0.12f, 0.18f, 1.0f};

  // The main camera of the running scene (Scene::Current()): the first active camera tagged
  // "MainCamera", else the first active camera; null when there is none.
  static Camera* main();

  // What every view of the camera follows from: which camera, its object's pose (its transform's
  // version, which its parents' moves change too), its settings and the screen. While two keys
  // are equal, so are its matrices, its view bounds and the screen point of a world point.
  struct ViewKey {
    uint64_t camera = 0;  // its id
    uint32_t pose = 0;
    float orthographicSize = 0.0f;
    float nearClipPlane = 0.0f;
    float farClipPlane = 0.0f;
    int pixelWidth = 0;
    int pixelHeight = 0;
    bool operator==(const ViewKey&) const = default;
  };
  ViewKey viewKey() const;

  // The screen this camera draws to, in pixels.
  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;

  Vec3 forward() const;
  Mat4 viewMatrix() const;        // world to view space (right-handed, looking along -z)
  Mat4 projectionMatrix() const;  // view space to clip space
  Mat4 viewProjection() const { return projectionMatrix() * viewMatrix(); }
  // The world-space box that holds all the camera sees, from its near to its far plane: the
  // view box itself when the camera is not turned, a box around it when it is.
  Box3 ViewBounds() const;

  Vec3 ScreenToWorldPoint(const Vec3& screen) const;
  Vec3 WorldToScreenPoint(const Vec3& world) const;
  // Screen pixels per world unit along the camera's own right and up: the same everywhere on
  // the screen, the projection being orthographic.
  Vec2 PixelsPerUnit() const;
  // The ray through the screen point, starting on the near plane, along the view direction.
  Ray ScreenPointToRay(const Vec3& screen) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  // The screen point as view-plane offsets from the camera, in world units.
  Vec2 ScreenToViewOffset(float x, float y) const;
};

}  // namespace engine
