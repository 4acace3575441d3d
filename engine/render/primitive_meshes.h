#pragma once
// Generated meshes. Every primitive fits a unit box centred on the origin (size 1 along each
// axis), so a transform's scale is its size in world units. Triangles wind counter-clockwise
// around their outward normal.

#include <memory>
#include <span>
#include <string_view>

#include "engine/render/mesh.h"

namespace engine::meshes {

std::shared_ptr<const Mesh> Box();
std::shared_ptr<const Mesh> Sphere();    // diameter 1
std::shared_ptr<const Mesh> Cylinder();  // diameter 1, height 1, axis along y
// A right triangular prism for triangle blocks: the right angle at (-0.5, -0.5), the slope
// running from (0.5, -0.5) to (-0.5, 0.5), extruded 1 along z.
std::shared_ptr<const Mesh> Wedge();
// A flat square in the x/y plane facing -z (towards a camera looking along +z).
std::shared_ptr<const Mesh> Quad();

// A surface of revolution around the y axis: `profile` holds (radius, y) points from bottom
// to top; a first or last point with radius 0 closes that end. Used for the bottle.
std::shared_ptr<const Mesh> Lathe(std::string name, std::span<const Vec2> profile, int segments = 32);

// The shared built-in mesh with that name ("Box", "Sphere", "Cylinder", "Wedge", "Quad"), or null.
std::shared_ptr<const Mesh> Builtin(std::string_view name);

}  // namespace engine::meshes
