/*
 * Projects each label's object through the main camera into a screen-space node, from which
 * placer_ makes the quads. WorldTextLayer keeps raw pointers to the enabled labels and has them
 * append in turn when quads are collected. The node is kept in placed_ until its key changes,
 * while text, colour and font go to the placer on every draw.
 */
#include "engine/ui/world_text.h"

#include <algorithm>

#include "engine/assets/registry.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(WorldText) {
  type.Field("text", &WorldText::text)
      .Field("fontSize", &WorldText::fontSize)
      .Field("color", &WorldText::color)
      .Field("alignment", &WorldText::alignment)
      .Field("size", &WorldText::size)
      .Field("offset", &WorldText::offset)
      .Field("wrap", &WorldText::wrap)
      .Field("font", &WorldText::font);
}

const Camera* WorldText::MainCamera() const {
  const RenderSystem* renderer = scene().FindSystem<RenderSystem>();
  return renderer != nullptr ? renderer->mainCamera() : nullptr;
}

// Only depth is tested, so a label off the side of the screen still gets a node. On false the node
// is left untouched and must not be used.
bool WorldText::Place(const Camera& camera, UINode& node) const {
  const Vec3 world = transform().position() + offset;
  const Vec3 at = camera.WorldToScreenPoint(world);
  if (at.z < camera.nearClipPlane || at.z > camera.farClipPlane) return false;  // behind it or past its far plane
  // Along the camera's own right and up, so a turned camera works too; exact, so that a camera
  // that moves without zooming leaves the label's layout as it was.
  const Vec2 perUnit = camera.PixelsPerUnit();
  // A mirrored object has a negative scale, which without abs would give the box a negative width
  // or height.
  const Vec3 scale = glm::abs(transform().lossyScale());
  const Vec2 ppu(perUnit.x * scale.x, perUnit.y * scale.y);
  node.object = &gameObject();
  node.pixelsPerUnit = ppu;
  // With size (4, 1) and 50 pixels per unit the box is 200 by 50; centred at (300, 200), its
  // top-left corner is (200, 175).
  const Vec2 box = size * ppu;
  node.screenRect = {at.x - box.x * 0.5f, at.y - box.y * 0.5f, box.x, box.y};
  node.clip = {0, 0, static_cast<float>(camera.pixelWidth()), static_cast<float>(camera.pixelHeight())};
  node.childClip = node.clip;
  return true;
}

TextStyle WorldText::Style() const { return {text, fontSize, alignment, wrap, 1.0f, font}; }

void WorldText::AppendQuads(const Camera& camera, std::vector<UIQuad>& out) const { AppendQuads(camera, camera.viewKey(), out); }

void WorldText::AppendQuads(const Camera& camera, const Camera::ViewKey& view, std::vector<UIQuad>& out) const {
  const PlaceKey key{view, transform().version(), offset, size};
  // A failed placement is kept too, so a label out of depth range is not projected again until the
  // key changes. Its node may then be stale, and inView guards it.
  if (!placed_.known || !(key == placed_.key)) {
    placed_.key = key;
    placed_.known = true;
    placed_.inView = Place(camera, placed_.node);
  }
  if (!placed_.inView) return;
  const UINode& node = placed_.node;
  // Reached only with a valid node, since Prepare works from the node's present pixels per unit.
  // Until then the request stays pending.
  if (scalesToPrepare_ > 0.0f) {
    placer_.Prepare(Style(), node, scalesToPrepare_);
    scalesToPrepare_ = 0.0f;
  }
  placer_.AppendQuads(Style(), color, node, out);
}

void WorldText::PrepareScales(float maxScale) {
  UINode node;
  const Camera* camera = MainCamera();
  if (camera != nullptr && Place(*camera, node)) {
    placer_.Prepare(Style(), node, maxScale);
    scalesToPrepare_ = 0.0f;
  } else {
    // A later call replaces the waiting scale; the larger of the two is not kept.
    scalesToPrepare_ = maxScale;
  }
}

ScreenRect WorldText::screenRect() const {
  UINode node;
  const Camera* camera = MainCamera();
  return camera != nullptr && isActiveAndEnabled() && Place(*camera, node) ? node.screenRect : ScreenRect{0, 0, 0, 0};
}

ScreenRect WorldText::textBounds() const {
  const Camera* camera = MainCamera();
  if (camera == nullptr || !isActiveAndEnabled()) return {0, 0, 0, 0};
  std::vector<UIQuad> quads;
  // Goes through the drawing path, so it shares the kept placement and also carries out a pending
  // Prepare.
  AppendQuads(*camera, quads);
  return BoundsOf(quads);
}

void WorldText::OnEnable() { scene().System<WorldTextLayer>().Add(*this); }

void WorldText::OnDisable() {
  if (auto* layer = scene().FindSystem<WorldTextLayer>()) layer->Remove(*this);
}

WorldTextLayer::WorldTextLayer(Scene& scene) : scene_(&scene), sources_(&scene.System<UIQuadSources>()) { sources_->Add(this); }

// The quad sources were created first (above), so they outlive this layer.
WorldTextLayer::~WorldTextLayer() { sources_->Remove(this); }

void WorldTextLayer::Add(WorldText& text) {
  // Adding a label twice would draw it twice.
  if (std::find(texts_.begin(), texts_.end(), &text) == texts_.end()) texts_.push_back(&text);
}

void WorldTextLayer::Remove(WorldText& text) { std::erase(texts_, &text); }

void WorldTextLayer::CollectUIQuads(int screenWidth, int screenHeight, std::vector<UIQuad>& out) {
  const RenderSystem* renderer = scene_->FindSystem<RenderSystem>();
  const Camera* camera = renderer != nullptr ? renderer->mainCamera() : nullptr;
  // Without a main camera no label is drawn.
  if (camera == nullptr) return;
  const Camera::ViewKey view = camera->viewKey();
  for (const WorldText* text : texts_) text->AppendQuads(*camera, view, out);
}

}  // namespace engine
