#pragma once
// The GLSL of the GL backend, written to the common subset of GLSL 3.30 and GLSL ES 3.00 so the
// desktop and the phone builds share it; the #version line is chosen at run time.

#include <string>

namespace engine::gl {

enum class GlslDialect { Desktop330, Es300 };

// The #version line (and, for ES, the default precisions) that starts every shader.
std::string ShaderPrelude(GlslDialect dialect);

// Instanced meshes: per-vertex position and normal, per-instance model matrix (its first
// three rows) and colour.
extern const char* const kMeshVertexShader;
extern const char* const kMeshFragmentShader;
// Lines: world-space positions with a colour per vertex.
extern const char* const kGeometryVertexShader;
extern const char* const kGeometryFragmentShader;
// Trails: places in a plane, its depth for the whole draw, with a colour per vertex (drawn with
// the lines' fragment shader).
extern const char* const kRibbonVertexShader;
// UI quads: pixel positions, texture coordinates and colour.
extern const char* const kUIVertexShader;
extern const char* const kUIFragmentShader;

// Vertex attribute locations shared by the shaders and the vertex arrays.
namespace attribute {
constexpr unsigned kPosition = 0;
constexpr unsigned kNormal = 1;
constexpr unsigned kModel0 = 2;  // the model matrix's first three rows: 2, 3, 4
constexpr unsigned kInstanceColor = 5;
constexpr unsigned kColor = 1;     // geometry
constexpr unsigned kUV = 1;        // UI
constexpr unsigned kUIColor = 2;   // UI
}  // namespace attribute

// Compiles and links a program; throws std::runtime_error with the driver's log on failure.
unsigned BuildProgram(GlslDialect dialect, const char* vertexSource, const char* fragmentSource, const char* name);

}  // namespace engine::gl
