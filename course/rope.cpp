/*
 * Keeps a line renderer in step with the rope's points. Prepare sets the line up once, whether
 * called ahead or from Start, and Update rewrites the positions only when the sum of the points'
 * versions differs from the last one drawn.
 */
#include "course/rope.h"

#include "engine/assets/registry.h"
#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"

void Rope::Start() { Prepare(); }

void Rope::Prepare() {
  if (prepared_) return;
  // Set before the lookup, so a missing LineRenderer is logged once and not tried again; Update
  // then returns early.
  prepared_ = true;
  line_ = gameObject().GetComponent<engine::LineRenderer>();
  engine::LineRenderer* line = line_.Get();
  if (line == nullptr) {
    engine::log::Error("{}: Rope needs a LineRenderer on its object", gameObject().path());
    return;
  }
  line->material = engine::Material::Create("Unlit/Color", color);
  line->SetPositionCount(static_cast<int>(vertices.size()));
  for (const engine::Ref<engine::GameObject>& vertex : vertices) {
    if (vertex == nullptr) continue;
    if (engine::MeshRenderer* mesh = vertex->GetComponent<engine::MeshRenderer>()) mesh->visible = false;
  }
}

void Rope::Update() {
  engine::LineRenderer* line = line_.Get();
  if (line == nullptr) return;
  // A point's transform version only grows, with every change of its world pose (its parents'
  // included), so while the sum stays no point moved, and none went.
  uint64_t versions = 0;
  for (const engine::Ref<engine::GameObject>& vertex : vertices) {
    // The 1 makes a living point count even at version 0: versions 0, 2 and 5 sum to 10.
    if (const engine::GameObject* v = vertex.Get()) versions += uint64_t{v->transform().version()} + 1;
  }
  if (versions == drawnVersions_) return;
  drawnVersions_ = versions;
  for (size_t i = 0; i < vertices.size(); ++i) {
    // A lost point is skipped but keeps its index, so the points after it do not shift along the
    // line.
    if (const engine::GameObject* vertex = vertices[i].Get()) line->SetPosition(static_cast<int>(i), vertex->transform().position());
  }
}

ENGINE_REGISTER_COMPONENT(Rope) { type.Field("vertices", &Rope::vertices).Field("color", &Rope::color); }
