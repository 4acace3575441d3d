#pragma once
// A text label on a world object (a count on a course gimmick): drawn over the 3D scene where
// the main camera sees its object, in a box of `size` world units centred there, with a font
// size in world units, so it zooms and moves with the camera. Labels draw behind every canvas.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/ui_quad.h"
#include "engine/ui/text_placer.h"

namespace engine {

class WorldText : public Component {
 public:
  std::string text;
  float fontSize = 0.5f;  // world units (the em size), times the object's scale
  Color color = Color::White();
  TextAnchor alignment = TextAnchor::MiddleCenter;
  Vec2 size{4.0f, 1.0f};  // the box, world units
  Vec3 offset{0.0f};      // from the object's position, world units
  bool wrap = false;
  std::string font;       // "" for the default font

  void SetText(std::string value) { text = std::move(value); }

  void AppendQuads(const Camera& camera, std::vector<UIQuad>& out) const;
  // The same with the camera's view key taken once for every label of a frame.
  void AppendQuads(const Camera& camera, const Camera::ViewKey& view, std::vector<UIQuad>& out) const;

  // For a label whose object's scale is animated up to `maxScale` times its present one (a
  // pulse): rasterises its text's glyphs now at every size the animation draws it at, so the
  // animation itself rasterises nothing. Without a main camera yet, this is done at the label's
  // next draw. Again with the same text and size on screen, it costs nothing.
  void PrepareScales(float maxScale);

  // For the scene's main camera; empty when there is none or the label is out of its view.
  ScreenRect screenRect() const;
  ScreenRect textBounds() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool Place(const Camera& camera, UINode& node) const;
  const Camera* MainCamera() const;

  TextStyle Style() const;

  // Where the label was last placed, and what from: placed again only when its object has moved
  // or been scaled, its box has changed or the camera's view has.
  struct PlaceKey {
    Camera::ViewKey view;
    uint32_t pose = 0;  // its transform's version
    Vec3 offset{0.0f};
    Vec2 size{0.0f};
    bool operator==(const PlaceKey&) const = default;
  };
  struct Placed {
    PlaceKey key;
    UINode node;
    bool known = false;
    bool inView = false;
  };

  mutable TextPlacer placer_;
  mutable Placed placed_;
  mutable float scalesToPrepare_ = 0.0f;  // waiting for a camera
};

// Draws the scene's world labels: the UI quad source of every enabled WorldText.
class WorldTextLayer : public SceneSystem, public UIQuadSource {
 public:
  static constexpr int kSortOrder = -1000;

  explicit WorldTextLayer(Scene& scene);
  ~WorldTextLayer() override;

  void Add(WorldText& text);
  void Remove(WorldText& text);

  void CollectUIQuads(int screenWidth, int screenHeight, std::vector<UIQuad>& out) override;
  int sortOrder() const override { return kSortOrder; }

 private:
  Scene* scene_;
  UIQuadSources* sources_;
  std::vector<WorldText*> texts_;  // in the order they were enabled
};

}  // namespace engine
