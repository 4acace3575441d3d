#pragma once
// Triangle meshes: positions and normals with a 32-bit index list. Meshes are immutable once
// built and shared (std::shared_ptr<const Mesh>) by every renderer that draws them; the GL
// backend uploads each one once, keyed by its id.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct MeshVertex {
  Vec3 position;
  Vec3 normal;
};

class Mesh {
 public:
  Mesh(std::string name, std::vector<MeshVertex> vertices, std::vector<uint32_t> indices);

  const std::string& name() const { return name_; }
  const std::vector<MeshVertex>& vertices() const { return vertices_; }
  const std::vector<uint32_t>& indices() const { return indices_; }
  // Unique for the life of the program, never reused (unlike an address).
  uint64_t id() const { return id_; }
  // Radius of the sphere around the local origin that holds every vertex.
  float boundingRadius() const { return boundingRadius_; }

 private:
  std::string name_;
  std::vector<MeshVertex> vertices_;
  std::vector<uint32_t> indices_;
  uint64_t id_;
  float boundingRadius_ = 0.0f;
};

}  // namespace engine
