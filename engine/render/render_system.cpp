#include "engine/render/render_system.h"

#include <algorithm>

#include "engine/core/game_object.h"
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

}  // namespace

RenderSystem::RenderSystem(Scene& scene)
    : scene_(scene), screen_(scene.System<Screen>()), defaultParticleMaterial_(std::make_shared<Material>(Shader::UnlitColor())) {}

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
}

void RenderSystem::Add(MeshRenderer& r) { meshRenderers_.Add(r, r.renderSlot_); }
void RenderSystem::Remove(MeshRenderer& r) { meshRenderers_.Remove(r.renderSlot_); }
void RenderSystem::Add(LineRenderer& r) { lineRenderers_.Add(r, r.renderSlot_); }
void RenderSystem::Remove(LineRenderer& r) { lineRenderers_.Remove(r.renderSlot_); }
void RenderSystem::Add(TrailRenderer& r) { trailRenderers_.Add(r, r.renderSlot_); }
void RenderSystem::Remove(TrailRenderer& r) { trailRenderers_.Remove(r.renderSlot_); }
void RenderSystem::Add(ParticleSystem& p) { particleSystems_.Add(p, p.renderSlot_); }
void RenderSystem::Remove(ParticleSystem& p) { particleSystems_.Remove(p.renderSlot_); }
void RenderSystem::Add(Camera& c) {
  if (std::find(cameras_.begin(), cameras_.end(), &c) == cameras_.end()) cameras_.push_back(&c);
}
void RenderSystem::Remove(Camera& c) { std::erase(cameras_, &c); }

void RenderSystem::OnRender() {
  BuildDrawList();
  if (backend_ != nullptr) backend_->Render(list_);
}

const DrawList& RenderSystem::BuildDrawList() {
  list_.batches.clear();
  list_.geometry.clear();
  list_.geometryIndices.clear();
  list_.uiQuads.clear();
  list_.screenWidth = screen_.width();
  list_.screenHeight = screen_.height();

  const Camera* camera = mainCamera();
  list_.hasCamera = camera != nullptr;
  list_.viewProjection = camera != nullptr ? camera->viewProjection() : Mat4(1.0f);
  list_.clearColor = camera != nullptr ? camera->backgroundColor : Color::Black();
  const Vec3 viewDirection = camera != nullptr ? camera->forward() : Vec3(0.0f, 0.0f, 1.0f);
  billboardRotation_ = camera != nullptr ? camera->transform().rotation() : IdentityRotation();

  const double now = scene_.time().time;
  for (size_t i = 0; i < trailRenderers_.size(); ++i) trailRenderers_[i].Sample(now);

  for (Bucket& b : buckets_) b.instances.clear();
  AddMeshInstances();
  AddParticleInstances();
  FillBatches();
  AddLineGeometry(viewDirection);
  AddTrailGeometry(viewDirection);
  CollectUIQuads();
  if (buckets_.size() >= kBucketsBeforeCompaction) CompactBuckets();
  return list_;
}

uint32_t RenderSystem::FindBucket(const Mesh* mesh, const Material* material, bool blended) {
  for (size_t i = 0; i < buckets_.size(); ++i) {
    const Bucket& b = buckets_[i];
    if (b.mesh == mesh && b.material == material && b.blended == blended) return static_cast<uint32_t>(i);
  }
  Bucket& added = buckets_.emplace_back();
  added.mesh = mesh;
  added.material = material;
  added.blended = blended;
  added.lastUsed = compactions_;
  return static_cast<uint32_t>(buckets_.size() - 1);
}

void RenderSystem::CompactBuckets() {
  // Runs after the batches were filled, so only buckets used this frame hold instances. A bucket
  // goes once it has been idle a while: one that is used every other frame (a flash of
  // particles) keeps its instance list instead of growing a new one each time.
  ++compactions_;
  for (Bucket& b : buckets_) {
    if (!b.instances.empty()) b.lastUsed = compactions_;
  }
  if (std::erase_if(buckets_, [&](const Bucket& b) { return compactions_ - b.lastUsed > kIdleCompactions; }) > 0) ++bucketEpoch_;
}

void RenderSystem::AddMeshInstances() {
  for (size_t i = 0; i < meshRenderers_.size(); ++i) {
    MeshRenderer& r = meshRenderers_[i];
    if (!r.visible || r.mesh == nullptr || r.material == nullptr) continue;
    const Mesh* mesh = r.mesh.get();
    const Material* material = r.material.get();
    const bool blended = material->transparent();
    if (mesh != r.cachedMesh_ || material != r.cachedMaterial_ || r.bucketEpoch_ != bucketEpoch_ ||
        buckets_[r.bucket_].blended != blended) {
      r.bucket_ = FindBucket(mesh, material, blended);
      r.cachedMesh_ = mesh;
      r.cachedMaterial_ = material;
      r.bucketEpoch_ = bucketEpoch_;
    }
    buckets_[r.bucket_].instances.push_back({WorldMatrix(r.transform()), material->color});
  }
}

void RenderSystem::AddParticleInstances() {
  const Mesh* quad = meshes::Quad().get();
  for (size_t i = 0; i < particleSystems_.size(); ++i) {
    const ParticleSystem& system = particleSystems_[i];
    if (system.particles().empty()) continue;
    const Material* material = system.material != nullptr ? system.material.get() : defaultParticleMaterial_.get();
    Bucket& bucket = buckets_[FindBucket(quad, material, true)];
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
      batch.instances = b.instances.data();
      batch.count = static_cast<uint32_t>(b.instances.size());
      list_.batches.push_back(batch);
    }
  }
}

void RenderSystem::EmitStrip(const Vec3& viewDirection) {
  const size_t n = strip_.size();
  if (n < 2) return;
  // Each point gets a left and a right vertex, across its direction of travel and the view.
  // Written in place: thousands of trails a frame.
  const size_t first = list_.geometry.size();
  list_.geometry.resize(first + 2 * n);
  ColorVertex* vertex = list_.geometry.data() + first;
  for (size_t i = 0; i < n; ++i) {
    const Vec3 tangent = strip_[i + 1 < n ? i + 1 : i].position - strip_[i > 0 ? i - 1 : i].position;
    Vec3 side = glm::cross(tangent, viewDirection);
    if (glm::dot(side, side) < 1e-12f) side = Vec3(-tangent.y, tangent.x, 0.0f);
    const float length = glm::length(side);
    side = length > 1e-6f ? side * (strip_[i].halfWidth / length) : Vec3(0.0f);
    *vertex++ = {strip_[i].position - side, strip_[i].color};
    *vertex++ = {strip_[i].position + side, strip_[i].color};
  }
  const size_t firstIndex = list_.geometryIndices.size();
  list_.geometryIndices.resize(firstIndex + 6 * (n - 1));
  uint32_t* index = list_.geometryIndices.data() + firstIndex;
  for (uint32_t i = 0; i + 1 < n; ++i) {
    const uint32_t l0 = static_cast<uint32_t>(first) + 2 * i, r0 = l0 + 1, l1 = l0 + 2, r1 = l0 + 3;
    *index++ = l0;
    *index++ = r0;
    *index++ = r1;
    *index++ = l0;
    *index++ = r1;
    *index++ = l1;
  }
}

void RenderSystem::AddLineGeometry(const Vec3& viewDirection) {
  for (size_t i = 0; i < lineRenderers_.size(); ++i) {
    const LineRenderer& line = lineRenderers_[i];
    if (!line.visible || line.points.size() < 2 || line.width <= 0.0f) continue;
    const Color color = line.material != nullptr ? line.material->color : Color::White();
    const Mat4 toWorld = line.useWorldSpace ? Mat4(1.0f) : WorldMatrix(line.transform());
    strip_.clear();
    for (const Vec3& p : line.points) strip_.push_back({Vec3(toWorld * Vec4(p, 1.0f)), line.width * 0.5f, color});
    if (line.loop) strip_.push_back(strip_.front());
    EmitStrip(viewDirection);
  }
}

void RenderSystem::AddTrailGeometry(const Vec3& viewDirection) {
  for (size_t i = 0; i < trailRenderers_.size(); ++i) {
    const TrailRenderer& trail = trailRenderers_[i];
    if (!trail.emitting || trail.pointCount() == 0 || trail.time <= 0.0f) continue;
    const Color color = trail.material != nullptr ? trail.material->color : Color::White();
    strip_.clear();
    auto add = [&](const Vec3& position, double age) {
      const float remaining = std::clamp(1.0f - static_cast<float>(age) / trail.time, 0.0f, 1.0f);
      strip_.push_back({position, trail.width * 0.5f * remaining, Color{color.r, color.g, color.b, color.a * remaining}});
    };
    // The ring walked in place, oldest first, without a division per point.
    const size_t ringSize = trail.points_.size();
    for (size_t p = 0, at = trail.head_; p < trail.pointCount(); ++p) {
      const TrailRenderer::TrailPoint& point = trail.points_[at];
      add(point.position, trail.now_ - point.time);
      if (++at == ringSize) at = 0;
    }
    const Vec3 head = trail.transform().position();
    if (glm::distance(head, trail.point(trail.pointCount() - 1)) > 0.0f) add(head, 0.0);
    EmitStrip(viewDirection);
  }
}

void RenderSystem::CollectUIQuads() {
  const UIQuadSources* sources = scene_.FindSystem<UIQuadSources>();
  if (sources == nullptr) return;
  sources->SortedInto(uiSources_);
  for (UIQuadSource* source : uiSources_) source->CollectUIQuads(list_.screenWidth, list_.screenHeight, list_.uiQuads);
}

}  // namespace engine
