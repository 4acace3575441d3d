/*
 * Builds meshes and checks them on the way, so that a finished Mesh holds whole triangles whose
 * indices all name existing vertices.
 */
#include "engine/render/mesh.h"

#include <atomic>
#include <stdexcept>

namespace engine {
namespace {
// Atomic, so that meshes built on different threads get different ids.
std::atomic<uint64_t> g_nextMeshId{1};
}

Mesh::Mesh(std::string name, std::vector<MeshVertex> vertices, std::vector<uint32_t> indices)
    : name_(std::move(name)), vertices_(std::move(vertices)), indices_(std::move(indices)), id_(g_nextMeshId++) {
  if (indices_.size() % 3 != 0) throw std::invalid_argument("mesh " + name_ + ": index count is not a multiple of 3");
  for (uint32_t index : indices_) {
    if (index >= vertices_.size()) throw std::invalid_argument("mesh " + name_ + ": index out of range");
  }
  for (const MeshVertex& v : vertices_) boundingRadius_ = std::max(boundingRadius_, glm::length(v.position));
}

}  // namespace engine
