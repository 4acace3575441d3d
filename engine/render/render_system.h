#pragma once
// The scene's renderer: renderers, cameras and particle systems register here while they are
// active and enabled. Each frame (render phase) it samples the trails, builds the DrawList and
// hands it to the backend, if one is set. Without a backend (headless) it still builds the list.
//
// Screen coordinates, everywhere in the engine: pixels, origin at the top-left corner of the
// window, y growing downwards (as SDL and the UI quads have them).

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_backend.h"
#include "engine/render/slot_list.h"
#include "engine/render/trail_renderer.h"

namespace engine {

class Screen;
class Material;

class RenderSystem final : public SceneSystem {
 public:
  explicit RenderSystem(Scene& scene);
  ~RenderSystem() override;

  // Not owned; must outlive its use. Null: lists are built but not drawn.
  void SetBackend(RenderBackend* backend) { backend_ = backend; }
  RenderBackend* backend() const { return backend_; }

  // The drawable size in pixels: the scene's Screen (engine/input), which the platform keeps.
  int screenWidth() const;
  int screenHeight() const;

  // The camera the frame is drawn with: the first active camera tagged "MainCamera", else the
  // first active camera; null when there is none.
  Camera* mainCamera() const;

  // Samples trails and builds this frame's list (also what OnRender does before drawing).
  const DrawList& BuildDrawList();
  const DrawList& drawList() const { return list_; }

  void OnRender() override;

  // Room for `count` more mesh and trail renderers enabled at once, taken ahead (a pool of
  // pieces that will all be in play), and for a tenth of them leaving in one frame.
  void ReserveRenderers(size_t count);
  // Room for `count` more instances of `mesh` drawn with `material`, so that as many renderers
  // joining in play grow no list (the pool's pieces, at its size). The room goes once the
  // material has gone and no renderer with it is left. `material` must not be null.
  void ReserveInstances(const Mesh& mesh, const std::shared_ptr<Material>& material, size_t count);
  // Room in the ribbons' vertices for `trails` more trails of up to `maxPoints` points (and the
  // trails enabled now as long), as many as a view may show moving at once.
  void ReserveTrailVertices(size_t trails, int maxPoints);

  // The bytes held for what a view shows: the buckets' instance lists and the ribbons' vertices,
  // at their capacity (for memory figures).
  size_t viewRoomBytes() const;

  // Registration, called by the components from OnEnable and OnDisable.
  void Add(MeshRenderer& r);
  void Remove(MeshRenderer& r);
  void Add(LineRenderer& r);
  void Remove(LineRenderer& r);
  void Add(TrailRenderer& r);
  void Remove(TrailRenderer& r);
  void Add(ParticleSystem& p);
  void Remove(ParticleSystem& p);
  // The body of a renderer's object fell asleep or woke (for renderers that sleep with it). A
  // mesh renderer at rest keeps its instance untouched; a trail at rest is not sampled: its list
  // entry renews its one still point's time as Sample would. Either is looked at again from the
  // frame its body wakes.
  void SetBodyAsleep(MeshRenderer& r, bool asleep);
  void SetBodyAsleep(TrailRenderer& r, bool asleep);
  void Add(Camera& c);
  void Remove(Camera& c);

 private:
  // The instances of one mesh with one material. The mesh renderers are its members, kept from
  // frame to frame (a removed renderer leaves a hole, filled at the next build): the first `seen`
  // of them in the view, each with its instance, the rest outside it, with none. The particles'
  // instances follow the members', gathered afresh every frame.
  struct Bucket {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    bool blended = false;
    Color memberColor;  // the colour the members' instances hold
    std::vector<InstanceData> instances;
    std::vector<MeshRenderer*> members;
    uint64_t lastUsed = 0;  // the compaction that last saw it hold instances
    uint32_t joining = 0;   // renderers joining it in this build
    uint32_t seen = 0;      // members in the view, ahead of the others
    // The material room was taken ahead for (ReserveInstances): once it is gone no renderer can
    // join again (a pool's pieces and their looks made afresh), and the bucket gives its room
    // back.
    std::weak_ptr<const Material> reservedFor;
    bool reserved = false;
  };
  struct Hole {
    uint32_t bucket;
    uint32_t instance;
  };
  struct Joiner {
    uint32_t renderer;  // its index in meshRenderers_
    uint32_t bucket;
  };

  uint32_t FindBucket(const Mesh* mesh, const Material* material, bool blended);
  // Frees the lists of the buckets reserved ahead that have no member left and whose material
  // has gone.
  void ReleaseDeadBuckets();
  void CompactBuckets();
  // Exchanges two members (either may be a hole), with their instances when both are seen.
  void Swap(Bucket& b, uint32_t i, uint32_t j);
  // Member i, not seen, comes into view with an instance drawn at `model`; member i, seen,
  // leaves it and gives its instance up.
  void See(Bucket& b, uint32_t i, const Mat4& model);
  void Unsee(Bucket& b, uint32_t i);
  // Fills the hole at `instance` from the end, keeping the members in view ahead of the others.
  void FillHole(Bucket& b, uint32_t instance);
  void FillHoles();
  // Whether the renderer's mesh, around its object, reaches into the view.
  bool InView(const MeshRenderer& r) const;
  // Moves a member that has moved, or every member when the view has, to the front part of its
  // bucket or the back one as it is seen or not; one that is seen and has moved, or has just
  // come into view, gets its matrix rebuilt.
  void Place(MeshRenderer& r, Bucket& b);
  void Join(MeshRenderer& r, uint32_t bucket);
  // Joins the renderers gathered in joiners_ (a round of them), each bucket's room taken once for
  // all of them.
  void JoinAll();
  void Leave(MeshRenderer& r);
  // Places the mesh renderers' instances and samples and writes the trails.
  void AddRenderers(const Vec3& viewDirection, double now);
  // Mesh renderer i: placed, or gathered to join its bucket.
  void AddMeshInstance(size_t i);
  // Where the first trail's object's mesh renderer stands among the mesh renderers (0 when it has
  // none): the walk keeps each trail this far behind the mesh renderers.
  size_t TrailsLead();
  void AddParticleInstances();
  struct StripPoint {
    Vec3 position;
    float halfWidth;
    PackedColor color;
  };
  // Appends the n points at(0) ... at(n - 1) as a ribbon of quads to `strip`, joined to the one
  // before when `join`; returns the vertices appended. Lines face the view; ribbons of
  // RibbonVertex lie in their plane, as wide as they face the view from straight ahead.
  template <class Strip, class PointAt>
  static size_t EmitStrip(Strip& strip, bool join, size_t n, const Vec3& viewDirection, PointAt&& at);
  void AddLineGeometry(const Vec3& viewDirection);
  // Whether the trail's ribbon, ending at `head`, reaches into the view; out of it, `rest`
  // learns the side it lies beyond (or the one it was known to lie beyond still holds).
  struct TrailRest;
  bool InView(const TrailRenderer& trail, const Vec3& head, TrailRest& rest) const;
  // Samples trail i and writes its ribbon if it has one and can be seen.
  void AddTrail(size_t i, const Vec3& viewDirection, double now);
  // Asks for the memory of the trails a little ahead of trail i, which sampling reads.
  void FetchTrailsAhead(size_t i) const;
  // The same for the mesh renderers ahead of renderer i, which placing their instances reads.
  void FetchMeshesAhead(size_t i) const;
  // A trail whose body sleeps and that has nothing to draw rests from here.
  void RestTrail(size_t i, const TrailRenderer& trail);
  void FillBatches();
  void CollectUIQuads();

  Scene& scene_;
  RenderBackend* backend_ = nullptr;
  Screen& screen_;
  // A side of the view, as a trail lies beyond it: Left, Right, Below, Above are 1 to 4, so that
  // side - 1 indexes viewBounds_.
  enum class ViewSide : uint8_t { Unknown, Left, Right, Below, Above };
  // Beside each mesh renderer: at rest (its body asleep, its instance up to date).
  struct MeshRest {
    bool resting = false;
  };
  SlotList<MeshRenderer, &MeshRenderer::renderSlot_, MeshRest> meshRenderers_;
  SlotList<LineRenderer, &LineRenderer::renderSlot_> lineRenderers_;
  // Beside each trail at rest (one point where its sleeping object is, nothing to draw): the
  // point's time, kept here and renewed once it is older than the trail's `time`, exactly as
  // Sample would, then given back to the trail when its body wakes.
  // Beside each trail walked (not at rest) and out of view: the side of the view its whole
  // ribbon lay beyond when last checked in full, and its nearest coordinate on that side, with
  // every head since taken in. Its ribbon only shrinks as points go and grows by heads, so while
  // its head stays beyond that side too it is out of view without a walk over its points.
  struct TrailRest {
    bool resting = false;
    ViewSide beyond = ViewSide::Unknown;  // while walked
    float time = 0.0f;
    union {
      double pointTime = 0.0;  // at rest
      float edge;              // while walked, out of view: its nearest coordinate, signed as viewBounds_
    };
  };
  SlotList<TrailRenderer, &TrailRenderer::renderSlot_, TrailRest> trailRenderers_;
  SlotList<ParticleSystem, &ParticleSystem::renderSlot_> particleSystems_;
  std::vector<Camera*> cameras_;  // few; kept in activation order
  std::vector<Bucket> buckets_;
  uint64_t compactions_ = 0;
  std::vector<Hole> holes_;  // left by renderers removed since the last build
  std::vector<Joiner> joiners_;  // mesh renderers that join a bucket in this build, a round at a time
  size_t firstTrailMeshAt_ = 0;  // where the first trail's object held its mesh renderer last
  std::shared_ptr<Material> defaultParticleMaterial_;
  // What the main camera gives the build, made again only when its view key changes; as it is
  // without a camera.
  struct CameraView {
    Camera::ViewKey key;
    bool known = false;
    Mat4 viewProjection{1.0f};
    Vec3 direction{0.0f, 0.0f, 1.0f};
    Quat rotation = IdentityRotation();
    Box3 bounds{};  // with the margin
  };
  CameraView cameraView_;
  Quat billboardRotation_ = IdentityRotation();  // particles face the camera
  bool culling_ = false;  // this build leaves out what lies outside view_
  Box3 view_{};           // the world the camera sees, with a margin
  // Its edges, left, right, below, above, each signed so that a coordinate past it is greater:
  // -min.x, max.x, -min.y, max.y.
  float viewBounds_[4] = {};
  bool viewChanged_ = true;  // since the last build: every kept instance is looked at again
  std::vector<StripPoint> strip_;  // a line's points in world space
  std::vector<UIQuadSource*> uiSources_;
  DrawList list_;
};

}  // namespace engine
