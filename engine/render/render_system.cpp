#include "engine/render/render_system.h"

#include <algorithm>
#include <type_traits>

#include "engine/core/game_object.h"
#include "engine/core/prefetch.h"
#include "engine/input/screen.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/primitive_meshes.h"
#include "engine/render/trail_renderer.h"
#include "engine/render/world_matrix.h"

namespace engine {
namespace {

// Buckets that no renderer used lately are dropped once there are this many.
constexpr size_t kBucketsBeforeCompaction = 64;
constexpr uint64_t kIdleCompactions = 120;  // frames, when it compacts every frame
// The ribbons' vertices are given room for this many per trail ahead, so that thousands of
// trails starting at once grow the list in a few steps rather than doubling from nothing.
constexpr size_t kVerticesAheadPerTrail = 16;
// Ribbons out of view are not written, and a still trail has none: room is taken ahead for this
// many full ribbons in the view, however many trails there are. Ribbons in view are mostly
// shorter than full: the shipped stages draw up to 6,300 vertices a frame, the benchmark stage
// with 10,000 pieces pouring up to 15,000 (820 ribbons), within the 18,400 this leaves room for.
// A view that draws more grows the list once, and it keeps that room.
constexpr size_t kTrailsSeenAhead = 512;
// Runs of ribbons at one depth a frame: one where every trail lies in one plane.
constexpr size_t kRibbonRunsAhead = 8;
// Lines' vertices taken ahead: a few ropes.
constexpr size_t kLineVerticesAhead = 256;
// A bucket's first room; one past it is taken to hold a pool's pieces and grows at once to a
// quarter of the mesh renderers expected (those registered and those reserved ahead), then
// doubles. Its members only: their instances take the room below.
constexpr size_t kBucketFirstRoom = 16;
// Only the members in view hold an instance, and a screen shows a few hundred pieces at most: a
// bucket's instances get room for this many, however many members it has.
constexpr size_t kMeshesSeenAhead = 1024;
// How far past the view's edges a mesh or ribbon still counts as seen, in world units.
constexpr float kViewMargin = 0.25f;
// Trails and meshes fetched ahead of their turn (FetchTrailsAhead, FetchMeshesAhead): a span.
constexpr size_t kTrailsFetchedAhead = 8;
// The batches' first room: a frame draws one per bucket in use, a handful.
constexpr size_t kBatchesAhead = 32;
// Mesh renderers gathered to join their buckets at once: more joining in one build join in
// rounds of this many (their buckets' room is taken ahead for a pool's pieces anyway), so the
// list's room stays the same however big the pool.
constexpr size_t kJoinersAhead = 512;
// Mesh renderers, then as many trails, walked in a turn: the transforms a run of pieces' instances
// read (two cache lines each, with their renderers' two) stay at hand for their trails.
constexpr size_t kRendererRun = 64;

}  // namespace

RenderSystem::RenderSystem(Scene& scene)
    : scene_(scene), screen_(scene.System<Screen>()), defaultParticleMaterial_(std::make_shared<Material>(Shader::UnlitColor())) {
  list_.batches.reserve(kBatchesAhead);
  list_.ribbonRuns.reserve(kRibbonRunsAhead);
  list_.geometry.reserve(kLineVerticesAhead);
  joiners_.reserve(kJoinersAhead);
}

RenderSystem::~RenderSystem() = default;

int RenderSystem::screenWidth() const { return screen_.width(); }
int RenderSystem::screenHeight() const { return screen_.height(); }

Camera* RenderSystem::mainCamera() const {
  for (Camera* c : cameras_) {
    if (c->gameObject().CompareTag("MainCamera")) return c;
  }
  return cameras_.empty() ? nullptr : cameras_.front();
}

void RenderSystem::ReserveRenderers(size_t count) {
  meshRenderers_.Reserve(meshRenderers_.size() + count);
  trailRenderers_.Reserve(trailRenderers_.size() + count);
  holes_.reserve(holes_.size() + count / 10 + kBucketFirstRoom);
}

void RenderSystem::ReserveInstances(const Mesh& mesh, const std::shared_ptr<Material>& material, size_t count) {
  Bucket& b = buckets_[FindBucket(&mesh, material.get(), material->transparent())];
  b.reservedFor = material;
  b.reserved = true;
  b.members.reserve(b.members.size() + count);
  b.instances.reserve(std::min(b.members.size() + count, kMeshesSeenAhead));
}

void RenderSystem::ReserveTrailVertices(size_t trails, int maxPoints) {
  // A ribbon: two vertices for each point and the object's place, two joining it to the last.
  const size_t perTrail = 2 * (static_cast<size_t>(std::max(maxPoints, 0)) + 1) + 2;
  list_.ribbons.reserve(std::min(trailRenderers_.size() + trails, kTrailsSeenAhead) * perTrail);
}

size_t RenderSystem::viewRoomBytes() const {
  size_t bytes = list_.geometry.capacity() * sizeof(ColorVertex) + list_.ribbons.capacity() * sizeof(RibbonVertex);
  for (const Bucket& b : buckets_) bytes += b.instances.capacity() * sizeof(InstanceData);
  return bytes;
}

void RenderSystem::Add(MeshRenderer& r) { meshRenderers_.Add(r); }
void RenderSystem::Remove(MeshRenderer& r) {
  meshRenderers_.Remove(r);
  if (r.bucket_ < 0) return;
  // The instance stays in the last list built until the next build fills the hole.
  buckets_[static_cast<size_t>(r.bucket_)].members[r.instance_] = nullptr;
  holes_.push_back({static_cast<uint32_t>(r.bucket_), r.instance_});
  r.bucket_ = -1;
}
void RenderSystem::Add(LineRenderer& r) { lineRenderers_.Add(r); }
void RenderSystem::Remove(LineRenderer& r) { lineRenderers_.Remove(r); }
void RenderSystem::Add(TrailRenderer& r) {
  r.bodyAsleep_ = false;
  trailRenderers_.Add(r);
}
void RenderSystem::Remove(TrailRenderer& r) {
  r.bodyAsleep_ = false;
  trailRenderers_.Remove(r);
}
void RenderSystem::Add(ParticleSystem& p) {
  particleSystems_.Add(p);
  // Room for its burst among the particles' instances, before it plays.
  const Material* material = p.material != nullptr ? p.material.get() : defaultParticleMaterial_.get();
  Bucket& bucket = buckets_[FindBucket(meshes::Quad().get(), material, true)];
  bucket.instances.reserve(bucket.seen + static_cast<size_t>(std::max(p.count, 0)));
}
void RenderSystem::Remove(ParticleSystem& p) { particleSystems_.Remove(p); }
void RenderSystem::Add(Camera& c) {
  if (std::find(cameras_.begin(), cameras_.end(), &c) == cameras_.end()) cameras_.push_back(&c);
}
void RenderSystem::Remove(Camera& c) { std::erase(cameras_, &c); }

void RenderSystem::SetBodyAsleep(MeshRenderer& r, bool asleep) {
  if (r.renderSlot_ < 0) return;
  bool& resting = meshRenderers_.extra(static_cast<size_t>(r.renderSlot_)).resting;
  resting = false;
  // Only a renderer settled in its bucket rests; any other waits for the next build to place it.
  if (!asleep || r.bucket_ < 0 || !r.visible || r.mesh() == nullptr || r.material() == nullptr) return;
  Bucket& b = buckets_[static_cast<size_t>(r.bucket_)];
  if (b.mesh != r.mesh().get() || b.material != r.material().get() || b.blended != r.material()->transparent()) return;
  // Its last move (a step since the last build) is placed now: the builds skip it from here on
  // while the view stands still.
  Place(r, b);
  resting = true;
}

void RenderSystem::SetBodyAsleep(TrailRenderer& r, bool asleep) {
  if (r.renderSlot_ < 0) return;
  r.bodyAsleep_ = asleep;
  TrailRest& rest = trailRenderers_.extra(static_cast<size_t>(r.renderSlot_));
  if (asleep || !rest.resting) return;
  // A point renewed while resting is put back as Sample would have written it: the ring's base
  // time moved to it (its only point), its own time 0 (its place is the same whatever the
  // origin).
  if (rest.pointTime != r.TimeAt(0)) {
    r.baseTime_ = rest.pointTime;
    r.At(0) = TrailRenderer::TrailPoint(r.At(0).x(), r.At(0).y(), 0.0f);
  }
  rest = TrailRest{};
}

void RenderSystem::OnRender() {
  BuildDrawList();
  if (backend_ != nullptr) backend_->Render(list_);
}

const DrawList& RenderSystem::BuildDrawList() {
  list_.batches.clear();
  list_.geometry.clear();
  list_.ribbons.clear();
  list_.ribbonRuns.clear();
  list_.uiQuads.clear();
  list_.screenWidth = screen_.width();
  list_.screenHeight = screen_.height();

  const Camera* camera = mainCamera();
  list_.hasCamera = camera != nullptr;
  list_.clearColor = camera != nullptr ? camera->backgroundColor : Color::Black();
  if (camera == nullptr) {
    cameraView_ = CameraView{};
  } else if (const Camera::ViewKey key = camera->viewKey(); !cameraView_.known || !(key == cameraView_.key)) {
    cameraView_.key = key;
    cameraView_.known = true;
    cameraView_.viewProjection = camera->viewProjection();
    cameraView_.direction = camera->forward();
    cameraView_.rotation = camera->transform().rotation();
    cameraView_.bounds = camera->ViewBounds().Grown(kViewMargin);
  }
  list_.viewProjection = cameraView_.viewProjection;
  const Vec3 viewDirection = cameraView_.direction;
  billboardRotation_ = cameraView_.rotation;
  // Without a camera nothing of the scene is drawn, so nothing is left out either.
  const bool culled = camera != nullptr;
  const Box3 view = cameraView_.bounds;
  viewChanged_ = culled != culling_ || view.min != view_.min || view.max != view_.max;
  culling_ = culled;
  view_ = view;
  viewBounds_[0] = -view.min.x;
  viewBounds_[1] = view.max.x;
  viewBounds_[2] = -view.min.y;
  viewBounds_[3] = view.max.y;

  AddRenderers(viewDirection, scene_.time().time);
  AddParticleInstances();
  FillBatches();
  AddLineGeometry(viewDirection);
  CollectUIQuads();
  // Holes name buckets by index: a renderer removed while the list was built waits for the next.
  if (buckets_.size() >= kBucketsBeforeCompaction && holes_.empty()) CompactBuckets();
  return list_;
}

uint32_t RenderSystem::FindBucket(const Mesh* mesh, const Material* material, bool blended) {
  for (size_t i = 0; i < buckets_.size(); ++i) {
    Bucket& b = buckets_[i];
    if (b.mesh != mesh || b.material != material || b.blended != blended) continue;
    // A new material where a gone one was: the bucket is its own from here.
    if (b.reserved && b.reservedFor.expired()) {
      b.reserved = false;
      b.memberColor = material->color;
    }
    return static_cast<uint32_t>(i);
  }
  Bucket& added = buckets_.emplace_back();
  added.mesh = mesh;
  added.material = material;
  added.blended = blended;
  added.memberColor = material->color;
  added.lastUsed = compactions_;
  return static_cast<uint32_t>(buckets_.size() - 1);
}

void RenderSystem::CompactBuckets() {
  // Runs after the batches were filled, so only buckets used this frame hold instances (or
  // members, all out of view). A bucket goes once it has been idle a while: one that is used
  // every other frame (a flash of particles) keeps its instance list instead of growing a new
  // one each time.
  ++compactions_;
  for (Bucket& b : buckets_) {
    if (!b.instances.empty() || !b.members.empty()) b.lastUsed = compactions_;
  }
  // An idle bucket has no members, so only the members of the buckets that stay move up.
  if (std::erase_if(buckets_, [&](const Bucket& b) { return compactions_ - b.lastUsed > kIdleCompactions; }) == 0) return;
  for (size_t i = 0; i < buckets_.size(); ++i) {
    for (MeshRenderer* r : buckets_[i].members) r->bucket_ = static_cast<int32_t>(i);
  }
}

void RenderSystem::ReleaseDeadBuckets() {
  for (Bucket& b : buckets_) {
    if (!b.reserved || !b.members.empty() || !b.instances.empty() || !b.reservedFor.expired()) continue;
    std::vector<MeshRenderer*>().swap(b.members);
    std::vector<InstanceData>().swap(b.instances);
    b.reserved = false;
  }
}

void RenderSystem::Swap(Bucket& b, uint32_t i, uint32_t j) {
  std::swap(b.members[i], b.members[j]);
  if (std::max(i, j) < b.seen) std::swap(b.instances[i], b.instances[j]);
  if (b.members[i] != nullptr) b.members[i]->instance_ = i;
  if (b.members[j] != nullptr) b.members[j]->instance_ = j;
}

void RenderSystem::See(Bucket& b, uint32_t i, const Mat4& model) {
  Swap(b, i, b.seen);
  // Between builds the last frame's particles may follow the seen instances.
  b.instances.insert(b.instances.begin() + b.seen, InstanceData(model, b.memberColor));
  ++b.seen;
}

void RenderSystem::Unsee(Bucket& b, uint32_t i) {
  Swap(b, i, b.seen - 1);
  --b.seen;
  b.instances.erase(b.instances.begin() + b.seen);
}

void RenderSystem::FillHole(Bucket& b, uint32_t instance) {
  const auto dropTrailingHoles = [&b] {
    while (!b.members.empty() && b.members.back() == nullptr) b.members.pop_back();
    if (b.seen <= b.members.size()) return;
    b.instances.erase(b.instances.begin() + static_cast<ptrdiff_t>(b.members.size()), b.instances.begin() + b.seen);
    b.seen = static_cast<uint32_t>(b.members.size());
  };
  dropTrailingHoles();
  if (instance >= b.members.size() || b.members[instance] != nullptr) return;
  // A hole among the seen takes the last seen member, and goes where it was, out of the seen;
  // when that was a hole too (not filled yet), the next one before it.
  while (instance < b.seen) {
    Unsee(b, instance);
    if (b.members[instance] != nullptr) instance = b.seen;
  }
  dropTrailingHoles();
  if (instance >= b.members.size()) return;
  // Among the unseen: the last member, unseen too, moves in.
  Swap(b, instance, static_cast<uint32_t>(b.members.size() - 1));
  b.members.pop_back();
}

void RenderSystem::FillHoles() {
  for (const Hole& hole : holes_) FillHole(buckets_[hole.bucket], hole.instance);
  holes_.clear();
}

bool RenderSystem::InView(const MeshRenderer& r) const {
  // The mesh's sphere, stretched by the largest scale along the object's chain of parents.
  const Transform& t = r.transform();
  float stretch = 1.0f;
  for (const Transform* link = &t; link != nullptr; link = link->parent()) {
    const Vec3 scale = glm::abs(link->localScale());
    stretch *= std::max({scale.x, scale.y, scale.z});
  }
  const Vec3 position = WorldPosition(t);
  const Vec3 reach(r.mesh()->boundingRadius() * stretch);
  return view_.Overlaps(position - reach, position + reach);
}

void RenderSystem::Place(MeshRenderer& r, Bucket& b) {
  const Transform& t = r.transform();
  const bool moved = t.version() != r.drawnVersion_;
  if (!moved && !viewChanged_) return;
  r.drawnVersion_ = t.version();
  if (culling_ && !InView(r)) {
    // Out of view it gives its instance up, until it comes into view again.
    if (r.instance_ < b.seen) Unsee(b, r.instance_);
  } else if (r.instance_ >= b.seen) {
    See(b, r.instance_, WorldMatrix(t));
  } else if (moved) {
    b.instances[r.instance_].SetModel(WorldMatrix(t));
  }
}

void RenderSystem::Join(MeshRenderer& r, uint32_t bucket) {
  Bucket& b = buckets_[bucket];
  r.bucket_ = static_cast<int32_t>(bucket);
  r.instance_ = static_cast<uint32_t>(b.members.size());
  r.drawnVersion_ = r.transform().version();
  b.members.push_back(&r);
  if (!culling_ || InView(r)) See(b, r.instance_, WorldMatrix(r.transform()));
}

void RenderSystem::JoinAll() {
  if (joiners_.empty()) return;  // most builds: nobody joins
  // Counted first, so a bucket grows once however many of a round join it (a block of pieces
  // handed out at once).
  for (const Joiner& j : joiners_) ++buckets_[j.bucket].joining;
  for (Bucket& b : buckets_) {
    const size_t needed = b.members.size() + b.joining;
    if (needed > b.members.capacity()) {
      size_t room = std::max({needed, 2 * b.members.capacity(), kBucketFirstRoom});
      if (needed > kBucketFirstRoom) room = std::max(room, meshRenderers_.capacity() / 4);
      b.members.reserve(room);
    }
    // As many instances as the members a view can show, or all that join seen.
    const size_t seenAtMost = b.seen + b.joining;
    if (seenAtMost > b.instances.capacity()) {
      b.instances.reserve(std::max({seenAtMost, 2 * b.instances.capacity(), std::min(b.members.capacity(), kMeshesSeenAhead)}));
    }
    b.joining = 0;
  }
  for (const Joiner& j : joiners_) Join(meshRenderers_[j.renderer], j.bucket);
  joiners_.clear();
}

void RenderSystem::Leave(MeshRenderer& r) {
  Bucket& b = buckets_[static_cast<size_t>(r.bucket_)];
  b.members[r.instance_] = nullptr;
  FillHole(b, r.instance_);
  r.bucket_ = -1;
}

// Inline in the walk, as each was in a walk of its own: thousands a frame.
[[gnu::always_inline]] inline void RenderSystem::AddMeshInstance(size_t i) {
  FetchMeshesAhead(i);
  // At rest its instance stands, but a view that moved may bring it into sight or out of it.
  if (meshRenderers_.extra(i).resting && !viewChanged_) return;
  MeshRenderer& r = meshRenderers_[i];
  if (!r.visible || r.mesh() == nullptr || r.material() == nullptr) {
    if (r.bucket_ >= 0) Leave(r);
    return;
  }
  const Mesh* mesh = r.mesh().get();
  const Material* material = r.material().get();
  const bool blended = material->transparent();
  if (r.bucket_ >= 0) {
    Bucket& b = buckets_[static_cast<size_t>(r.bucket_)];
    if (b.mesh == mesh && b.material == material && b.blended == blended) {
      Place(r, b);
      return;
    }
    Leave(r);
  }
  if (joiners_.size() == joiners_.capacity()) JoinAll();
  joiners_.push_back({static_cast<uint32_t>(i), FindBucket(mesh, material, blended)});
}

size_t RenderSystem::TrailsLead() {
  if (trailRenderers_.size() == 0) return 0;
  const MeshRenderer* r = trailRenderers_[0].gameObject().FindComponent<MeshRenderer>(firstTrailMeshAt_);
  return r != nullptr && r->renderSlot_ >= 0 ? static_cast<size_t>(r->renderSlot_) : 0;
}

void RenderSystem::AddParticleInstances() {
  const Mesh* quad = meshes::Quad().get();
  for (size_t i = 0; i < particleSystems_.size(); ++i) {
    const ParticleSystem& system = particleSystems_[i];
    if (system.particles().empty()) continue;
    const Material* material = system.material != nullptr ? system.material.get() : defaultParticleMaterial_.get();
    Bucket& bucket = buckets_[FindBucket(quad, material, true)];
    const size_t needed = bucket.instances.size() + system.particles().size();
    if (needed > bucket.instances.capacity()) bucket.instances.reserve(std::max(needed, 2 * bucket.instances.capacity()));
    for (const ParticleSystem::Particle& p : system.particles()) {
      const Quat spin = glm::angleAxis(glm::radians(p.angle), Vec3(0.0f, 0.0f, 1.0f));
      bucket.instances.push_back({ComposeTrs(p.position, billboardRotation_ * spin, Vec3(system.SizeOf(p))), system.ColorOf(p)});
    }
  }
}

void RenderSystem::FillBatches() {
  for (int pass = 0; pass < 2; ++pass) {
    const bool blended = pass == 1;
    for (const Bucket& b : buckets_) {
      if (b.blended != blended || b.instances.empty()) continue;
      InstanceBatch batch;
      batch.mesh = b.mesh;
      batch.lighting = b.material->shader().lighting();
      batch.blended = b.blended;
      // The members in view, then the particles.
      batch.instances = b.instances.data();
      batch.count = static_cast<uint32_t>(b.instances.size());
      list_.batches.push_back(batch);
    }
  }
}

template <class Strip, class PointAt>
size_t RenderSystem::EmitStrip(Strip& strip, bool join, size_t n, const Vec3& viewDirection, PointAt&& at) {
  using Vertex = typename Strip::value_type;
  constexpr bool inPlane = std::is_same_v<Vertex, RibbonVertex>;
  if (n < 2) return 0;
  // Each point gets a right and a left vertex, across its direction of travel (from the point
  // before it to the one after) and the view; the strip's triangles are then the quads' halves
  // either side of the diagonal from each left vertex to the next right one. Written in place,
  // each point asked for once: thousands of trails a frame.
  const size_t joined = join ? 2 : 0;
  const size_t first = strip.size() + joined;
  strip.resize(first + 2 * n);
  Vertex* vertex = strip.data() + first;
  StripPoint before = at(0), current = before, after = at(1);
  for (size_t i = 0; i < n; ++i) {
    const Vec3 tangent = after.position - before.position;
    Vec3 side = glm::cross(tangent, viewDirection);
    if constexpr (inPlane) side.z = 0.0f;  // a view from straight ahead gives none
    if (glm::dot(side, side) < 1e-12f) side = Vec3(-tangent.y, tangent.x, 0.0f);
    const float length = glm::length(side);
    side = length > 1e-6f ? side * (current.halfWidth / length) : Vec3(0.0f);
    if constexpr (inPlane) {
      *vertex++ = {Vec2(current.position + side), current.color};
      *vertex++ = {Vec2(current.position - side), current.color};
    } else {
      *vertex++ = {current.position + side, current.color};
      *vertex++ = {current.position - side, current.color};
    }
    if (i + 1 == n) break;
    before = current;
    current = after;
    if (i + 2 < n) after = at(i + 2);
  }
  if (joined != 0) {
    Vertex* start = strip.data() + first;
    start[-2] = start[-3];  // the last ribbon's last vertex
    start[-1] = start[0];   // this one's first
  }
  return joined + 2 * n;
}

void RenderSystem::AddLineGeometry(const Vec3& viewDirection) {
  for (size_t i = 0; i < lineRenderers_.size(); ++i) {
    LineRenderer& line = lineRenderers_[i];
    if (!line.visible || line.points.size() < 2 || line.width <= 0.0f) continue;
    const Color color = line.material != nullptr ? line.material->color : Color::White();
    const uint32_t pose = line.useWorldSpace ? 0 : line.transform().version();
    LineRenderer::Drawn& drawn = line.drawn_;
    if (!drawn.known || drawn.width != line.width || drawn.loop != line.loop || drawn.useWorldSpace != line.useWorldSpace || drawn.pose != pose ||
        !(drawn.color == color) || drawn.viewDirection != viewDirection || drawn.points != line.points) {
      drawn.known = true;
      drawn.points = line.points;
      drawn.color = color;
      drawn.width = line.width;
      drawn.loop = line.loop;
      drawn.useWorldSpace = line.useWorldSpace;
      drawn.pose = pose;
      drawn.viewDirection = viewDirection;
      const PackedColor packed = PackColor(color);
      const Mat4 toWorld = line.useWorldSpace ? Mat4(1.0f) : WorldMatrix(line.transform());
      strip_.clear();
      for (const Vec3& p : line.points) strip_.push_back({Vec3(toWorld * Vec4(p, 1.0f)), line.width * 0.5f, packed});
      if (line.loop) strip_.push_back(strip_.front());
      drawn.strip.clear();
      EmitStrip(drawn.strip, false, strip_.size(), viewDirection, [&](size_t p) { return strip_[p]; });
    }
    if (drawn.strip.empty()) continue;
    // Joined to the line before by that one's last vertex and this one's first: triangles of no
    // area between them.
    if (!list_.geometry.empty()) {
      const ColorVertex last = list_.geometry.back();
      list_.geometry.push_back(last);
      list_.geometry.push_back(drawn.strip.front());
    }
    list_.geometry.insert(list_.geometry.end(), drawn.strip.begin(), drawn.strip.end());
  }
}

bool RenderSystem::InView(const TrailRenderer& trail, const Vec3& head, TrailRest& rest) const {
  // The ribbon's vertices lie within half its width (the widest, at its head) of its points.
  // Its points lie in the plane of its object (at the head's depth).
  const float reach = std::max(trail.settings().width * 0.5f, 0.0f);
  // A coordinate along a side's axis, signed as that side's edge in viewBounds_.
  const auto along = [](ViewSide side, const Vec3& p) {
    const int s = static_cast<int>(side) - 1;
    const float v = s < 2 ? p.x : p.y;
    return (s & 1) != 0 ? v : -v;
  };
  // Still beyond the side it lay beyond, its head too: its older points' places are rounded to
  // the trail's grid and rebuilt in float, so they may lie a little nearer than the heads they
  // were; hence the slack.
  constexpr float kSlack = 1.0f / 256.0f;
  if (const ViewSide known = rest.beyond; known != ViewSide::Unknown) {
    const float bound = viewBounds_[static_cast<int>(known) - 1] + reach;
    const float h = along(known, head);
    if (h > bound) {
      const float edge = std::min(rest.edge, h);
      if (edge > bound + kSlack) {
        rest.edge = edge;
        return false;
      }
    }
    rest.beyond = ViewSide::Unknown;
  }
  const Vec3 reach3(reach);
  if (view_.Overlaps(head - reach3, head + reach3)) return true;  // its head alone is seen
  Vec2 lo(head), hi(head);
  trail.Bounds(lo, hi);
  if (view_.Overlaps(Vec3(lo, head.z) - reach3, Vec3(hi, head.z) + reach3)) return true;
  // Out of view: the side with the widest gap is kept for the frames to come.
  const float nearest[4] = {-hi.x, lo.x, -hi.y, lo.y};
  float widest = 0.0f;
  for (int s = 0; s < 4; ++s) {
    if (const float gap = nearest[s] - reach - viewBounds_[s]; gap > widest) {
      widest = gap;
      rest.beyond = static_cast<ViewSide>(s + 1);
      rest.edge = nearest[s];
    }
  }
  return false;
}

[[gnu::always_inline]] inline void RenderSystem::AddTrail(size_t i, const Vec3& viewDirection, double now) {
  // The trail is sampled and, when it has a ribbon (a still trail, one point where its object is,
  // has none), written while its ring is still at hand. A trail at rest is passed over.
  FetchTrailsAhead(i);
  TrailRest& rest = trailRenderers_.extra(i);
  if (rest.resting) {
    if (TrailRenderer::Expired(now - rest.pointTime, rest.time)) rest.pointTime = now;  // Sample's renewal of the point
    return;
  }
  TrailRenderer& trail = trailRenderers_[i];
  if (!trail.Sample(now)) {
    rest.beyond = ViewSide::Unknown;  // its head was not taken in
    if (trail.bodyAsleep_) RestTrail(i, trail);
    return;
  }
  const size_t count = trail.pointCount();
  const Vec3 head = WorldPosition(trail.transform());
  // Sampled all the same, so that a ribbon coming into view is the one it would have been.
  if (!culling_) {
    rest.beyond = ViewSide::Unknown;
  } else if (!InView(trail, head, rest)) {
    return;
  }
  // The object's place ends the ribbon unless the newest point is already there.
  const bool headApart = glm::distance(trail.newest_, Vec2(head)) > 0.0f;
  const TrailSettings& settings = trail.settings();
  const Color color = settings.material != nullptr ? settings.material->color : Color::White();
  const PackedColor packed = PackColor(color);
  const float halfWidth = settings.width * 0.5f;
  const auto style = [&](const Vec3& position, double age) {
    const float remaining = std::clamp(1.0f - static_cast<float>(age) / settings.time, 0.0f, 1.0f);
    return StripPoint{position, halfWidth * remaining, PackedColor{packed.r, packed.g, packed.b, PackChannel(color.a * remaining)}};
  };
  // A trail at another depth than the last one starts a run.
  if (list_.ribbonRuns.empty() || list_.ribbonRuns.back().z != head.z) {
    list_.ribbonRuns.push_back({static_cast<uint32_t>(list_.ribbons.size()), 0, head.z});
  }
  RibbonRun& run = list_.ribbonRuns.back();
  // The ring read in place, oldest first, then the object's place.
  run.count += static_cast<uint32_t>(EmitStrip(list_.ribbons, run.count != 0, count + (headApart ? 1 : 0), viewDirection, [&](size_t p) {
    if (p == count) return style(head, 0.0);
    return style(Vec3(trail.PlaceAt(p), head.z), now - trail.TimeAt(p));
  }));
}

void RenderSystem::AddRenderers(const Vec3& viewDirection, double now) {
  // Runs first on the lists: last frame's particle instances go, the holes are filled.
  for (Bucket& b : buckets_) b.instances.resize(b.seen);
  FillHoles();
  ReleaseDeadBuckets();
  const size_t ahead = std::min(trailRenderers_.size(), kTrailsSeenAhead) * kVerticesAheadPerTrail;
  if (list_.ribbons.capacity() < ahead) list_.ribbons.reserve(std::max(ahead, 2 * list_.ribbons.capacity()));
  // The mesh renderers and the trails are walked in turns of a run each, every list in its own
  // order (so the lists come out as from two walks), the trails level with the mesh renderers of
  // their objects: a piece's transform, read to place its instance, is still at hand when its
  // trail samples it. A piece's mesh renderer and trail join and leave their lists together, so
  // they stand as far apart in them as the first trail's object's mesh renderer stands from the
  // first trail (the course's meshes come ahead of the pieces').
  const size_t meshes = meshRenderers_.size(), trails = trailRenderers_.size();
  const size_t lead = TrailsLead();
  size_t m = 0, t = 0;
  while (m < meshes || t < trails) {
    for (const size_t end = std::min(meshes, m + kRendererRun); m < end; ++m) AddMeshInstance(m);
    for (const size_t end = m == meshes ? trails : std::min(trails, m > lead ? m - lead : 0); t < end; ++t) AddTrail(t, viewDirection, now);
  }
  JoinAll();
  // A material's colour may change at any time; the buckets whose material changed it rewrite
  // their members' colours.
  for (Bucket& b : buckets_) {
    if (b.members.empty() || b.material->color == b.memberColor) continue;
    b.memberColor = b.material->color;
    for (InstanceData& instance : b.instances) instance.color = b.memberColor;
  }
}

void RenderSystem::FetchTrailsAhead(size_t i) const {
  // The trails lie all over the heap, and sampling one waits on memory twice: for the trail
  // itself, then for its object's place. So each trail that is not at rest is fetched two spans
  // ahead of its turn, and its object's transform one span ahead (the trail is at hand by then).
  if (const size_t far = i + 2 * kTrailsFetchedAhead; far < trailRenderers_.size() && !trailRenderers_.extra(far).resting) {
    Prefetch(&trailRenderers_[far], sizeof(TrailRenderer));
  }
  if (const size_t near = i + kTrailsFetchedAhead; near < trailRenderers_.size() && !trailRenderers_.extra(near).resting) {
    Prefetch(&trailRenderers_[near].transform(), sizeof(Transform));  // its place and parent
  }
}

void RenderSystem::FetchMeshesAhead(size_t i) const {
  // As for the trails: placing a mesh waits on the renderer, then on its object's transform.
  const auto walked = [&](size_t j) { return j < meshRenderers_.size() && (!meshRenderers_.extra(j).resting || viewChanged_); };
  if (const size_t far = i + 2 * kTrailsFetchedAhead; walked(far)) {
    Prefetch(&meshRenderers_[far], sizeof(MeshRenderer));
  }
  if (const size_t near = i + kTrailsFetchedAhead; walked(near)) Prefetch(&meshRenderers_[near].gameObject().transform(), sizeof(Transform));
}

void RenderSystem::RestTrail(size_t i, const TrailRenderer& trail) {
  // Nothing to draw and its object still: one point where the object is (with a positive `time`,
  // Sample draws any other), which Sample replaces by one at the same place once it is older
  // than `time` and leaves as it is until then.
  const float time = trail.settings().time;
  if (!trail.emitting || trail.count_ != 1 || !(time > 0.0f)) return;
  TrailRest& rest = trailRenderers_.extra(i);
  rest = TrailRest{};
  rest.resting = true;
  rest.time = time;
  rest.pointTime = trail.TimeAt(0);
}

void RenderSystem::CollectUIQuads() {
  const UIQuadSources* sources = scene_.FindSystem<UIQuadSources>();
  if (sources == nullptr) return;
  sources->SortedInto(uiSources_);
  for (UIQuadSource* source : uiSources_) source->CollectUIQuads(list_.screenWidth, list_.screenHeight, list_.uiQuads);
}

}  // namespace engine
