/*
 * Holds the GLSL bodies as strings without a #version line and turns a pair of them into a linked
 * program. BuildProgram puts the same prelude before both bodies, passes each through Compile,
 * links the two and hands the program's id to the caller, who then owns it. A failure at either
 * step throws with the driver's log, after the GL objects made so far are deleted. The layout
 * locations in the vertex bodies must match the constants in the header's attribute namespace, as
 * nothing checks them against each other.
 */
#include "engine/render/gl_shaders.h"

#include <stdexcept>

#include "engine/render/gl.h"

namespace engine::gl {

std::string ShaderPrelude(GlslDialect dialect) {
  // GLSL ES gives fragment shaders no default float precision, so without these lines the fragment
  // bodies would not compile there. #version has to come before everything else in the source.
  if (dialect == GlslDialect::Es300) return "#version 300 es\nprecision highp float;\nprecision highp int;\n";
  return "#version 330 core\n";
}

// mat4() takes columns, so the rows are transposed into place: a move by 5 along x arrives as
// a_model0 = (1, 0, 0, 5) and ends up in the fourth column.
const char* const kMeshVertexShader = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_model0;
layout(location = 3) in vec4 a_model1;
layout(location = 4) in vec4 a_model2;
layout(location = 5) in vec4 a_color;
uniform mat4 u_viewProjection;
out vec4 v_color;
out vec3 v_normal;
void main() {
  // The model matrix comes as its first three rows; the last of every one is 0 0 0 1.
  mat4 model = transpose(mat4(a_model0, a_model1, a_model2, vec4(0.0, 0.0, 0.0, 1.0)));
  v_color = a_color;
  v_normal = mat3(model) * a_normal;
  gl_Position = u_viewProjection * (model * vec4(a_position, 1.0));
}
)";

// Lit colour runs from 0.45 of the base, facing away, to all of it, facing the light; a diffuse of
// 0.5 gives 0.725. The normal is normalized here because scale and interpolation change its
// length; u_lightDirection is not, so it must come as a unit vector pointing towards the light.
const char* const kMeshFragmentShader = R"(
in vec4 v_color;
in vec3 v_normal;
uniform int u_lit;
uniform vec3 u_lightDirection;
layout(location = 0) out vec4 o_color;
void main() {
  vec3 rgb = v_color.rgb;
  if (u_lit != 0) {
    float diffuse = max(dot(normalize(v_normal), u_lightDirection), 0.0);
    rgb *= 0.45 + 0.55 * diffuse;
  }
  o_color = vec4(rgb, v_color.a);
}
)";

const char* const kGeometryVertexShader = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec4 a_color;
uniform mat4 u_viewProjection;
out vec4 v_color;
void main() {
  v_color = a_color;
  gl_Position = u_viewProjection * vec4(a_position, 1.0);
}
)";

const char* const kRibbonVertexShader = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec4 a_color;
uniform mat4 u_viewProjection;
uniform float u_depth;
out vec4 v_color;
void main() {
  v_color = a_color;
  gl_Position = u_viewProjection * vec4(a_position, u_depth, 1.0);
}
)";

const char* const kGeometryFragmentShader = R"(
in vec4 v_color;
layout(location = 0) out vec4 o_color;
void main() { o_color = v_color; }
)";

// Maps pixels with y down to clip space with y up: on a screen 800 wide, x = 200 becomes -0.5, and
// y = 0 becomes 1, the top edge.
const char* const kUIVertexShader = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_screenSize;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = vec4(a_position.x / u_screenSize.x * 2.0 - 1.0, 1.0 - a_position.y / u_screenSize.y * 2.0, 0.0, 1.0);
}
)";

// Alpha-only textures (font atlases) live in the red channel: GLES 3.0 and core GL share R8.
const char* const kUIFragmentShader = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
uniform int u_alphaOnly;
layout(location = 0) out vec4 o_color;
void main() {
  vec4 texel = texture(u_texture, v_uv);
  if (u_alphaOnly != 0) texel = vec4(1.0, 1.0, 1.0, texel.r);
  o_color = texel * v_color;
}
)";

namespace {

GLuint Compile(GLenum stage, const std::string& source, const char* name) {
  GLuint shader = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
    glDeleteShader(shader);
    throw std::runtime_error(std::string("shader ") + name + (stage == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
                             " does not compile: " + log);
  }
  return shader;
}

}  // namespace

unsigned BuildProgram(GlslDialect dialect, const char* vertexSource, const char* fragmentSource, const char* name) {
  const std::string prelude = ShaderPrelude(dialect);
  GLuint vs = Compile(GL_VERTEX_SHADER, prelude + vertexSource, name);
  GLuint fs = 0;
  try {
    fs = Compile(GL_FRAGMENT_SHADER, prelude + fragmentSource, name);
  } catch (...) {
    glDeleteShader(vs);
    throw;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // A shader that is still attached is only marked for deletion and goes with its program, so
  // neither path below has to free the stages.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    char log[2048] = {};
    glGetProgramInfoLog(program, sizeof(log), nullptr, log);
    glDeleteProgram(program);
    throw std::runtime_error(std::string("shader ") + name + " does not link: " + log);
  }
  return program;
}

}  // namespace engine::gl
