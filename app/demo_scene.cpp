/*
 * Fills a scene with a fixed course, rows of pieces, moving effects and a canvas, with the meshes,
 * materials and icon sprites made in code. BuildDemoScene sets up the camera and then runs the
 * four Add functions, which share no state beyond the scene they add to. Solid makes the 3D
 * objects and UIElement the canvas ones; both return a reference so that the caller can add more
 * components. No rigid bodies are added here, so the pieces stay in the pattern they are laid out
 * in.
 */
#include "demo_scene.h"

#include <array>
#include <cmath>
#include <iostream>
#include <string>

#include "demo_layout.h"
#include "demo_motion.h"
#include "engine/render/animation.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/primitive_meshes.h"
#include "engine/render/trail_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Material;
using engine::Scene;
using engine::Vec2;
using engine::Vec3;

// The angles are Euler angles in radians, with only z set. Positive degrees raise the +x end of an
// object.
engine::Quat RollDegrees(float degrees) { return engine::Quat(glm::radians(Vec3(0.0f, 0.0f, degrees))); }

// The mesh and material are shared, not copied: objects given the same material all change when it
// is changed.
GameObject& Solid(Scene& scene, const char* name, std::shared_ptr<const engine::Mesh> mesh, std::shared_ptr<Material> material,
                  Vec3 position, Vec3 scale, float rollDegrees = 0.0f) {
  GameObject& o = scene.CreateGameObject(name);
  o.transform().SetPositionAndRotation(position, RollDegrees(rollDegrees));
  o.transform().SetLocalScale(scale);
  auto& r = o.AddComponent<engine::MeshRenderer>();
  r.SetMesh(std::move(mesh));
  r.SetMaterial(std::move(material));
  return o;
}

void AddCourse(Scene& scene) {
  auto wall = Material::Create("Lit/Color", {0.45f, 0.52f, 0.68f, 1.0f});
  auto shelf = Material::Create("Lit/Color", {0.32f, 0.72f, 0.55f, 1.0f});
  auto wedge = Material::Create("Lit/Color", {0.95f, 0.55f, 0.2f, 1.0f});
  Solid(scene, "LeftWall", engine::meshes::Box(), wall, {-4.2f, 0.0f, 0.0f}, {0.5f, 14.0f, 1.0f});
  Solid(scene, "RightWall", engine::meshes::Box(), wall, {4.2f, 0.0f, 0.0f}, {0.5f, 14.0f, 1.0f});
  // The two shelves slope down towards the middle: -12 degrees lowers the right end of this one,
  // and 15 degrees lowers the left end of the next.
  Solid(scene, "ShelfLeft", engine::meshes::Box(), shelf, {-1.6f, 0.2f, 0.0f}, {4.0f, 0.4f, 1.0f}, -12.0f);
  Solid(scene, "ShelfRight", engine::meshes::Box(), shelf, {1.8f, -1.4f, 0.0f}, {3.6f, 0.4f, 1.0f}, 15.0f);
  Solid(scene, "Wedge", engine::meshes::Wedge(), wedge, {-3.3f, -4.2f, 0.0f}, {1.4f, 1.4f, 1.0f});
  Solid(scene, "Post", engine::meshes::Cylinder(), wall, {3.2f, -4.0f, 0.0f}, {0.6f, 1.6f, 0.6f});
  Solid(scene, "Marker", engine::meshes::Box(), Material::Create("Unlit/Color", demo_layout::kMarkerColor),
        demo_layout::kMarkerPosition, demo_layout::kMarkerSize);

  // The bottle at the bottom: a lathe, see-through.
  const std::array<Vec2, 7> profile{Vec2(0.0f, 0.0f), Vec2(1.0f, 0.0f), Vec2(1.1f, 0.3f), Vec2(1.1f, 2.0f),
                                    Vec2(0.5f, 2.7f), Vec2(0.45f, 3.2f), Vec2(0.5f, 3.3f)};
  // At unit scale the profile's height of 3.3 reaches from y = -7.6 to -4.3, which stays inside
  // the view, whose lower edge is at -8.
  Solid(scene, "Bottle", engine::meshes::Lathe("Bottle", profile), Material::Create("Lit/Color", {0.6f, 0.85f, 1.0f, 0.35f}),
        {0.0f, -7.6f, 0.0f}, Vec3(1.0f));
}

void AddPieces(Scene& scene, int count) {
  auto normal = Material::Create("Lit/Color", {1.0f, 0.82f, 0.2f, 1.0f});
  auto ruby = Material::Create("Lit/Color", {0.9f, 0.1f, 0.3f, 1.0f});
  // A pile between the walls, rows from the top of the screen down; larger counts pack tighter.
  const float width = 7.6f;
  // Above 200 pieces, an area of 7.6 x 12 is shared out as one square per piece: 1000 pieces give
  // sqrt(91.2 / 1000), about 0.30, and so 25 to a row. The floor of 0.12 takes over at about 6300
  // pieces, after which more pieces only add rows further down. A count of 0 takes the fixed
  // spacing, so it never reaches the division.
  const float spacing = count <= 200 ? 0.5f : std::max(0.12f, std::sqrt(width * 12.0f / static_cast<float>(count)));
  const int perRow = std::max(1, static_cast<int>(width / spacing));
  for (int i = 0; i < count; ++i) {
    const int row = i / perRow;
    const int column = i % perRow;
    // Odd rows shift by half a spacing, so that their pieces sit over the gaps of the row before.
    // At a spacing of 0.5, even rows start at x = -3.675 and odd rows at -3.425.
    const float x = -width * 0.5f + spacing * (static_cast<float>(column) + (row % 2 == 0 ? 0.25f : 0.75f));
    // 0.87 is close to sqrt(3) / 2, the row distance of hexagonal packing: at a spacing of 0.5 the
    // second row lies at y = 3.965.
    const float y = 4.4f - spacing * 0.87f * static_cast<float>(row);
    // Indices 4, 13, 22 and so on are ruby. The cap holds the scale at 0.45 where the spacing is
    // wider than 0.5, as it is from 201 to 364 pieces.
    Solid(scene, "Ball", engine::meshes::Sphere(), i % 9 == 4 ? ruby : normal, {x, y, 0.0f}, Vec3(std::min(spacing, 0.5f) * 0.9f));
  }
}

void AddEffects(Scene& scene) {
  // A rope: a sagging line through points.
  GameObject& rope = scene.CreateGameObject("Rope");
  auto& line = rope.AddComponent<engine::LineRenderer>();
  line.material = Material::Create("Unlit/Color", {0.96f, 0.93f, 0.85f, 1.0f});
  line.width = 0.12f;
  const int points = 12;
  line.SetPositionCount(points);
  for (int i = 0; i < points; ++i) {
    // Dividing by points - 1 puts the last point exactly at t = 1, so the rope spans x = -3.6 to
    // 3.6. It hangs from y = 2.4 at the ends to about 1.5 in the middle. With fewer than two
    // points this would divide by zero.
    const float t = static_cast<float>(i) / (points - 1);
    line.SetPosition(i, Vec3(-3.6f + 7.2f * t, 2.4f - 0.9f * std::sin(t * 3.14159f), 0.0f));
  }

  // A ball circling with a trail.
  GameObject& ball = Solid(scene, "TrailBall", engine::meshes::Sphere(), Material::Create("Unlit/Color", {0.3f, 0.95f, 1.0f, 1.0f}),
                           {1.5f, -3.0f, 0.0f}, Vec3(0.45f));
  // The orbit sets the position outright on each Update, so the one given to Solid above lasts
  // only until the first of them.
  auto& orbit = ball.AddComponent<DemoOrbit>();
  orbit.centre = {1.2f, -3.8f, 0.0f};
  orbit.radius = 1.1f;
  orbit.turnsPerSecond = 0.6f;
  auto& trail = ball.AddComponent<engine::TrailRenderer>();
  trail.SetMaterial(Material::Create("Unlit/Color", {0.3f, 0.95f, 1.0f, 0.9f}));
  // At 0.6 turns a second, 0.6 seconds of trail cover about 0.36 of the circle, so the head does
  // not run into its own tail.
  trail.SetTime(0.6f);
  trail.SetWidth(0.35f);

  // Confetti from above the shelves, again and again.
  GameObject& confetti = scene.CreateGameObject("Confetti");
  confetti.transform().SetPosition({0.5f, 1.6f, -0.5f});
  auto& particles = confetti.AddComponent<engine::ParticleSystem>();
  particles.count = 80;
  particles.lifetime = 2.2f;
  particles.speed = 6.0f;
  particles.gravity = 6.0f;
  particles.spreadAngle = 70.0f;
  particles.startSize = 0.28f;
  particles.endSize = 0.18f;
  particles.spinSpeed = 240.0f;
  particles.drag = 0.6f;
  particles.seed = 7;
  particles.colors = {{1.0f, 0.3f, 0.35f, 1.0f}, {0.3f, 0.9f, 0.4f, 1.0f}, {0.35f, 0.55f, 1.0f, 1.0f}, {1.0f, 0.85f, 0.2f, 1.0f}};
  // The interval is longer than the 2.2 second lifetime, so one burst is gone before the next
  // begins.
  confetti.AddComponent<DemoRepeatBurst>().interval = 2.5f;

  // A box that pulses: a looping animation clip of scale and rotation.
  GameObject& pulse = Solid(scene, "PulseBox", engine::meshes::Box(), Material::Create("Lit/Color", {0.75f, 0.4f, 0.95f, 1.0f}),
                            {2.6f, 0.9f, 0.0f}, Vec3(0.8f));
  auto& anim = pulse.AddComponent<engine::Animation>();
  engine::AnimationClip clip;
  clip.name = "pulse";
  clip.loop = true;
  // The position is left unset in each key, so the clip gives only rotation and scale. The loop
  // shows no jump: the scale ends where it began, and a square box turned by 90 degrees looks the
  // same as at 0.
  clip.keys = {{0.0f, std::nullopt, Vec3(0, 0, 0), Vec3(0.8f)},
               {0.6f, std::nullopt, Vec3(0, 0, 45), Vec3(1.1f)},
               {1.2f, std::nullopt, Vec3(0, 0, 90), Vec3(0.8f)}};
  anim.clips.push_back(clip);
  anim.playAutomatically = true;
}

// Both anchors are the same point, so the element does not stretch with its parent and sizeDelta
// is its actual size. The position runs from that anchor to the pivot, with y upwards: a top left
// anchor and pivot with (60, -330) puts the top left corner 60 right of and 330 below the
// parent's.
GameObject& UIElement(Scene& scene, GameObject& parent, const char* name, Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size) {
  GameObject& o = scene.CreateGameObject(name, &parent.transform());
  auto& rt = o.AddComponent<engine::RectTransform>();
  rt.SetAnchors(anchor, anchor);
  rt.pivot = pivot;
  rt.sizeDelta = size;
  rt.SetAnchoredPosition(position);
  return o;
}

engine::Text& Label(GameObject& o, std::string text, float size, Color color, engine::TextAnchor alignment) {
  auto& label = o.AddComponent<engine::Text>();
  label.text = std::move(text);
  label.fontSize = size;
  label.color = color;
  label.alignment = alignment;
  // Labels take no part in UI raycasts, so a press on the hint text reaches the panel's button
  // beneath it.
  label.raycastTarget = false;
  return label;
}

// A round icon: an RGBA sprite drawn here, so the image path needs no file.
engine::SpriteRef Disc(int size, Color color) {
  auto sprite = std::make_shared<engine::Sprite>();
  sprite->name = "disc";
  engine::TextureData& t = sprite->texture;
  t.width = t.height = size;
  t.channels = 4;
  t.pixels.resize(static_cast<size_t>(size) * size * 4);
  const float r = size * 0.5f;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // The half pixel measures from the centre of each pixel, which keeps the disc symmetric.
      const float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
      // Brightness falls from 1 at the centre to 0.65 at the rim. In the corners of a 64 pixel
      // disc it is still about 0.51, so the casts below stay in range for colours from 0 to 1.
      const float shade = 1.0f - 0.35f * (d / r);
      uint8_t* p = &t.pixels[(static_cast<size_t>(y) * size + x) * 4];
      p[0] = static_cast<uint8_t>(255 * color.r * shade);
      p[1] = static_cast<uint8_t>(255 * color.g * shade);
      p[2] = static_cast<uint8_t>(255 * color.b * shade);
      // The edge fades over one pixel: with r = 32, alpha is full up to d = 31, about half at 31.5
      // and zero from 32 on.
      p[3] = static_cast<uint8_t>(255 * std::clamp(r - d, 0.0f, 1.0f));
    }
  }
  return sprite;
}

// Reports the taps on the demo's bar on standard output, so a test driving a real window can
// see its input arrive: {"event":"demo_tap"}.
class TapReport : public engine::Component {
 protected:
  void Start() override {
    // Without a Button on the same object, nothing is connected and no tap is reported.
    if (auto* button = gameObject().GetComponent<engine::Button>()) {
      // std::endl flushes, so a test reading through a pipe gets the line at the tap and not when
      // the buffer fills.
      connection_ = button->onClick.Connect([] { std::cout << R"({"event":"demo_tap"})" << std::endl; });
    }
  }

 private:
  engine::Event<>::Connection connection_;
};

void AddUI(Scene& scene) {
  GameObject& canvasObject = scene.CreateGameObject("Canvas");
  canvasObject.AddComponent<engine::Canvas>();

  GameObject& title = UIElement(scene, canvasObject, "Title", demo_layout::kTitleAnchor, {0.5f, 1.0f}, demo_layout::kTitlePosition,
                                demo_layout::kTitleSize);
  Label(title, demo_layout::kTitle, demo_layout::kTitleFontSize, demo_layout::kTitleColor, engine::TextAnchor::UpperCenter);

  // The counters: an icon and a number each.
  const Color gold{1.0f, 0.82f, 0.2f, 1.0f};
  const Color ruby{0.9f, 0.1f, 0.3f, 1.0f};
  GameObject& tumbixIcon = UIElement(scene, canvasObject, "TumbixIcon", {0.0f, 1.0f}, {0.0f, 1.0f}, {60.0f, -330.0f}, {90.0f, 90.0f});
  tumbixIcon.AddComponent<engine::Image>().sprite = Disc(64, gold);
  GameObject& tumbixNum = UIElement(scene, canvasObject, "TumbixNum", {0.0f, 1.0f}, {0.0f, 1.0f}, {170.0f, -330.0f}, {400.0f, 90.0f});
  Label(tumbixNum, "12/50", 72.0f, Color::White(), engine::TextAnchor::MiddleLeft);
  // Measured from the right edge, the number below covers 60 to 240 and this icon starts at 260,
  // which leaves the same gap of 20 as between the left icon and its number.
  GameObject& rubyIcon = UIElement(scene, canvasObject, "RubyIcon", {1.0f, 1.0f}, {1.0f, 1.0f}, {-260.0f, -330.0f}, {90.0f, 90.0f});
  rubyIcon.AddComponent<engine::Image>().sprite = Disc(64, ruby);
  GameObject& rubyNum = UIElement(scene, canvasObject, "RubyNum", {1.0f, 1.0f}, {1.0f, 1.0f}, {-60.0f, -330.0f}, {180.0f, 90.0f});
  Label(rubyNum, "3", 72.0f, Color::White(), engine::TextAnchor::MiddleRight);

  // A see-through panel with a button-like bar at the bottom.
  GameObject& panel = UIElement(scene, canvasObject, "Panel", {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 60.0f}, {900.0f, 200.0f});
  panel.AddComponent<engine::Image>().color = {0.0f, 0.0f, 0.0f, 0.45f};
  panel.AddComponent<engine::Button>();
  panel.AddComponent<TapReport>();
  // As a child of the panel the hint moves with it, and its size leaves a margin of 20 on each
  // side.
  GameObject& hint = UIElement(scene, panel, "Hint", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {860.0f, 160.0f});
  Label(hint, "TAP TO START", 80.0f, {1.0f, 0.9f, 0.6f, 1.0f}, engine::TextAnchor::MiddleCenter);
}

}  // namespace

// Only adds to the scene and clears nothing, so a second call on the same scene would double
// everything, the camera included.
void BuildDemoScene(Scene& scene, const DemoSceneSettings& settings) {
  GameObject& cameraObject = scene.CreateGameObject("Main Camera");
  cameraObject.SetTag("MainCamera");
  cameraObject.transform().SetPosition(demo_layout::kCameraPosition);
  auto& camera = cameraObject.AddComponent<engine::Camera>();
  camera.orthographicSize = demo_layout::kCameraSize;
  camera.backgroundColor = demo_layout::kBackground;

  AddCourse(scene);
  AddPieces(scene, settings.pieces);
  AddEffects(scene);
  AddUI(scene);
}
