/*
 * Converts between world space and the screen of an orthographic camera. The object's position and
 * rotation, orthographicSize and the RenderSystem's screen size feed both the matrices and the
 * point conversions, which work out the same mapping without a matrix. Enabling the component adds
 * it to the RenderSystem, which is also where main() gets its answer. Nothing is cached here;
 * viewKey lets a caller tell whether results it kept still hold.
 */
#include "engine/render/camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/assets/registry.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/render_system.h"

namespace engine {

Camera* Camera::main() {
  Scene* scene = Scene::Current();
  if (scene == nullptr) return nullptr;
  const RenderSystem* renderer = scene->FindSystem<RenderSystem>();
  return renderer != nullptr ? renderer->mainCamera() : nullptr;
}

Camera::ViewKey Camera::viewKey() const {
  const RenderSystem& renderer = scene().System<RenderSystem>();
  return {id(), transform().version(), orthographicSize, nearClipPlane, farClipPlane, renderer.screenWidth(), renderer.screenHeight()};
}

int Camera::pixelWidth() const { return scene().System<RenderSystem>().screenWidth(); }
int Camera::pixelHeight() const { return scene().System<RenderSystem>().screenHeight(); }

float Camera::aspect() const {
  const int h = pixelHeight();
  // A screen of no height counts as square, which avoids dividing by zero.
  return h > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(h) : 1.0f;
}

Vec3 Camera::forward() const { return transform().rotation() * Vec3(0.0f, 0.0f, 1.0f); }

Mat4 Camera::viewMatrix() const {
  // The inverse of the camera's pose (its scale does not count), then a flip of z: the object
  // looks along +z, GL's view space along -z.
  const Mat4 pose = glm::translate(Mat4(1.0f), transform().position()) * glm::mat4_cast(transform().rotation());
  return glm::scale(Mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(pose);
}

Mat4 Camera::projectionMatrix() const {
  const float halfHeight = orthographicSize;
  const float halfWidth = orthographicSize * aspect();
  // The near and far planes are distances along view space's -z, so this matrix relies on the z
  // flip in viewMatrix.
  return glm::ortho(-halfWidth, halfWidth, -halfHeight, halfHeight, nearClipPlane, farClipPlane);
}

Box3 Camera::ViewBounds() const {
  const Vec3 local(orthographicSize * aspect(), orthographicSize, 0.5f * (farClipPlane - nearClipPlane));
  const glm::mat3 axes = glm::mat3_cast(transform().rotation());
  // The box is centred halfway between the planes, not on the camera: near 0.3 and far 1000 put it
  // 500.15 units ahead, with a half-depth of 499.85.
  const Vec3 centre = transform().position() + axes[2] * (0.5f * (nearClipPlane + farClipPlane));
  // Each world axis takes the reach of the three turned half-extents along it.
  const Vec3 half = glm::abs(axes[0]) * local.x + glm::abs(axes[1]) * local.y + glm::abs(axes[2]) * local.z;
  return {centre - half, centre + half};
}

Vec2 Camera::ScreenToViewOffset(float x, float y) const {
  const float w = static_cast<float>(pixelWidth());
  const float h = static_cast<float>(pixelHeight());
  // Pixels become -1..1 with y turned upwards. On an 800 by 600 screen, (600, 150) gives 0.5 and
  // 0.5; with orthographicSize 5 that is 3.33 units right and 2.5 up.
  const float ndcX = w > 0.0f ? x / w * 2.0f - 1.0f : 0.0f;
  const float ndcY = h > 0.0f ? 1.0f - y / h * 2.0f : 0.0f;
  return {ndcX * orthographicSize * aspect(), ndcY * orthographicSize};
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
  const Vec2 offset = ScreenToViewOffset(screen.x, screen.y);
  const Quat rotation = transform().rotation();
  return transform().position() + rotation * Vec3(offset.x, offset.y, screen.z);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
  // Undoes the camera's position, then its rotation, so local.z is the distance along forward that
  // ScreenToWorldPoint takes back as its z. A view of no size maps to the screen's centre.
  const Vec3 local = glm::inverse(transform().rotation()) * (world - transform().position());
  const float halfWidth = orthographicSize * aspect();
  const float halfHeight = orthographicSize;
  const float ndcX = halfWidth > 0.0f ? local.x / halfWidth : 0.0f;
  const float ndcY = halfHeight > 0.0f ? local.y / halfHeight : 0.0f;
  return {(ndcX + 1.0f) * 0.5f * static_cast<float>(pixelWidth()), (1.0f - ndcY) * 0.5f * static_cast<float>(pixelHeight()), local.z};
}

Vec2 Camera::PixelsPerUnit() const {
  const float halfWidth = orthographicSize * aspect();
  const float halfHeight = orthographicSize;
  // Half the screen's pixels over half the view's units: 600 pixels high at orthographicSize 5
  // gives 300 / 5 = 60.
  return {halfWidth > 0.0f ? 0.5f * static_cast<float>(pixelWidth()) / halfWidth : 0.0f,
          halfHeight > 0.0f ? 0.5f * static_cast<float>(pixelHeight()) / halfHeight : 0.0f};
}

Ray Camera::ScreenPointToRay(const Vec3& screen) const {
  // Rays from different pixels differ only in origin, since an orthographic view has a single
  // direction.
  const Vec3 origin = ScreenToWorldPoint(Vec3(screen.x, screen.y, nearClipPlane));
  return {origin, glm::normalize(forward())};
}

void Camera::OnEnable() { scene().System<RenderSystem>().Add(*this); }
void Camera::OnDisable() { scene().System<RenderSystem>().Remove(*this); }

ENGINE_REGISTER_COMPONENT(Camera) {
  type.Field("orthographicSize", &Camera::orthographicSize)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("backgroundColor", &Camera::backgroundColor);
}

}  // namespace engine
