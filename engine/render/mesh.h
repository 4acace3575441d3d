#pragma once
// Triangle meshes: positions and normals with a 32-bit index list. Meshes are immutable once
// built and shared (std::shared_ptr<const Mesh>) by every renderer that draws them; the GL
// backend uploads each one once, keyed by its id.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/field_codec.h"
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

// A mesh field in a scene or prefab file: null, a built-in mesh's name ("Box", "Sphere",
// "Cylinder", "Wedge", "Quad"), or a lathe {"lathe": [[radius, y], ...], "segments": 32}.
// Identical lathes are built once and shared.
template <>
struct FieldCodec<std::shared_ptr<const Mesh>> {
  static void Read(const Json& j, std::shared_ptr<const Mesh>& out, LoadContext& ctx);
};

}  // namespace engine
