/*
 * Draws a DrawList with OpenGL or OpenGL ES. The constructor builds the programs, vertex arrays
 * and streaming buffers once; Render then clears the screen, draws mesh batches, lines and trails
 * if there is a camera, and lays the UI quads on top. Meshes and textures are uploaded on first
 * use into caches in State, stamped with the frame counter, and freed by Evict once idle. Each
 * drawing step sets the GL state it needs and puts back what would disturb the next, so their
 * order matters. The GL context must be current from construction to destruction.
 */
#include "engine/render/gl_backend.h"

#include <algorithm>
#include <cstddef>
#include <unordered_map>

#include "engine/render/gl.h"

#include "engine/core/log.h"
#include "engine/render/gl_shaders.h"
#include "engine/render/mesh.h"

namespace engine {
namespace {

// Entries no frame has used for this many frames are freed.
constexpr uint64_t kMeshIdleFrames = 600;
// Evict runs at the end of each frame, so a texture last drawn in frame 10 survives frame 11 and
// is freed at the end of frame 12.
constexpr uint64_t kTextureIdleFrames = 2;
// Later errors are still counted for errorCount but not logged, so an error repeated every frame
// cannot flood the log.
constexpr uint64_t kErrorsLogged = 5;

// The GL objects of one uploaded mesh. The vertex array also refers to State's shared instance
// buffer, which this entry does not own and Evict must not delete with it.
struct GpuMesh {
  GLuint vao = 0;
  GLuint vertices = 0;
  GLuint indices = 0;
  GLsizei indexCount = 0;
  uint64_t lastUsed = 0;
};

// The size, channels and version describe the pixels last uploaded; TextureFor compares them with
// the source to decide whether to upload again.
struct GpuTexture {
  GLuint id = 0;
  uint64_t version = 0;
  int width = 0;
  int height = 0;
  int channels = 0;
  uint64_t lastUsed = 0;
};

// The UI's colour is four floats, unlike the four bytes of the strip vertices, so its vertex array
// is set up separately from MakeStripArray.
struct UIVertex {
  Vec2 position;
  Vec2 uv;
  Color color;
};

// A vertex array over a buffer of its own, for strips of `Vertex`: a place of `components`
// floats and a colour of four bytes.
template <class Vertex>
void MakeStripArray(GLuint& vao, GLuint& buffer, GLint components) {
  glGenVertexArrays(1, &vao);
  glGenBuffers(1, &buffer);
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glEnableVertexAttribArray(gl::attribute::kPosition);
  // The attribute pointer records whichever buffer is bound to GL_ARRAY_BUFFER at this moment, so
  // the buffer has to be bound first. Later glBufferData calls refill that same buffer and the
  // array stays valid.
  glVertexAttribPointer(gl::attribute::kPosition, components, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(gl::attribute::kColor);
  // GL_TRUE normalises the bytes, so 255 reaches the shader as 1.0.
  glVertexAttribPointer(gl::attribute::kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, color)));
}

}  // namespace

// Everything the backend keeps between frames. GL names start at 0, which GL never hands out for a
// generated object, and uniform locations at -1, which the glUniform calls silently ignore.
struct GlBackend::State {
  gl::GlslDialect dialect = gl::GlslDialect::Desktop330;
  GLuint meshProgram = 0;
  GLint meshViewProjection = -1, meshLit = -1, meshLight = -1;
  GLuint geometryProgram = 0;
  GLint geometryViewProjection = -1;
  GLuint ribbonProgram = 0;
  GLint ribbonViewProjection = -1, ribbonDepth = -1;
  GLuint uiProgram = 0;
  GLint uiScreenSize = -1, uiTexture = -1, uiAlphaOnly = -1;
  GLuint instanceBuffer = 0;
  GLuint geometryVao = 0, geometryBuffer = 0;
  GLuint ribbonVao = 0, ribbonBuffer = 0;
  GLuint uiVao = 0, uiBuffer = 0;
  GLuint whiteTexture = 0;
  std::unordered_map<uint64_t, GpuMesh> meshes;
  std::unordered_map<const TextureData*, GpuTexture> textures;
  // Scratch space for DrawUI, cleared but not released, so its capacity carries over from frame to
  // frame.
  std::vector<UIVertex> uiVertices;
  // Raised at the start of Render, before anything is drawn, so the lastUsed stamps of a frame
  // equal this value when Evict compares them.
  uint64_t frame = 0;
  uint64_t errors = 0;

  const GpuMesh& MeshFor(const Mesh& mesh);
  GLuint TextureFor(const TextureData& texture);
  void DrawBatches(const DrawList& list);
  void DrawGeometry(const DrawList& list);
  void DrawUI(const DrawList& list);
  void Evict();
  void CheckErrors(const char* where);
};

GlBackend::GlBackend() : state_(std::make_unique<State>()) {
  State& s = *state_;
  // Chosen before any program is built, because BuildProgram needs the dialect; isGles later
  // answers from it too.
  s.dialect = gl::IsDesktopGl() ? gl::GlslDialect::Desktop330 : gl::GlslDialect::Es300;
  s.meshProgram = gl::BuildProgram(s.dialect, gl::kMeshVertexShader, gl::kMeshFragmentShader, "mesh");
  s.meshViewProjection = glGetUniformLocation(s.meshProgram, "u_viewProjection");
  s.meshLit = glGetUniformLocation(s.meshProgram, "u_lit");
  s.meshLight = glGetUniformLocation(s.meshProgram, "u_lightDirection");
  s.geometryProgram = gl::BuildProgram(s.dialect, gl::kGeometryVertexShader, gl::kGeometryFragmentShader, "geometry");
  s.geometryViewProjection = glGetUniformLocation(s.geometryProgram, "u_viewProjection");
  // Ribbons share the lines' fragment shader; only the vertex stage differs, since their vertices
  // carry no z and take it from u_depth.
  s.ribbonProgram = gl::BuildProgram(s.dialect, gl::kRibbonVertexShader, gl::kGeometryFragmentShader, "ribbon");
  s.ribbonViewProjection = glGetUniformLocation(s.ribbonProgram, "u_viewProjection");
  s.ribbonDepth = glGetUniformLocation(s.ribbonProgram, "u_depth");
  s.uiProgram = gl::BuildProgram(s.dialect, gl::kUIVertexShader, gl::kUIFragmentShader, "ui");
  s.uiScreenSize = glGetUniformLocation(s.uiProgram, "u_screenSize");
  s.uiTexture = glGetUniformLocation(s.uiProgram, "u_texture");
  s.uiAlphaOnly = glGetUniformLocation(s.uiProgram, "u_alphaOnly");

  glGenBuffers(1, &s.instanceBuffer);

  // The component counts match the position types: a line vertex has a Vec3, a ribbon vertex a
  // Vec2.
  MakeStripArray<ColorVertex>(s.geometryVao, s.geometryBuffer, 3);
  MakeStripArray<RibbonVertex>(s.ribbonVao, s.ribbonBuffer, 2);

  glGenVertexArrays(1, &s.uiVao);
  glGenBuffers(1, &s.uiBuffer);
  glBindVertexArray(s.uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, s.uiBuffer);
  glEnableVertexAttribArray(gl::attribute::kPosition);
  glVertexAttribPointer(gl::attribute::kPosition, 2, GL_FLOAT, GL_FALSE, sizeof(UIVertex), reinterpret_cast<void*>(offsetof(UIVertex, position)));
  glEnableVertexAttribArray(gl::attribute::kUV);
  glVertexAttribPointer(gl::attribute::kUV, 2, GL_FLOAT, GL_FALSE, sizeof(UIVertex), reinterpret_cast<void*>(offsetof(UIVertex, uv)));
  glEnableVertexAttribArray(gl::attribute::kUIColor);
  glVertexAttribPointer(gl::attribute::kUIColor, 4, GL_FLOAT, GL_FALSE, sizeof(UIVertex), reinterpret_cast<void*>(offsetof(UIVertex, color)));
  glBindVertexArray(0);

  // One white pixel stands in where a quad has no texture or an unusable one, so plain coloured
  // quads go through the same UI program as textured ones.
  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &s.whiteTexture);
  glBindTexture(GL_TEXTURE_2D, s.whiteTexture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  // GL's default minifying filter expects mipmaps; with the single level uploaded here the texture
  // would be incomplete without this.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  s.CheckErrors("set-up");
}

GlBackend::~GlBackend() {
  State& s = *state_;
  // State's destructor would only drop the integer names, so the GL objects behind them are
  // deleted here while the context still exists.
  for (auto& [id, m] : s.meshes) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vertices);
    glDeleteBuffers(1, &m.indices);
  }
  for (auto& [key, t] : s.textures) glDeleteTextures(1, &t.id);
  glDeleteTextures(1, &s.whiteTexture);
  glDeleteVertexArrays(1, &s.geometryVao);
  glDeleteVertexArrays(1, &s.ribbonVao);
  glDeleteVertexArrays(1, &s.uiVao);
  const GLuint buffers[] = {s.instanceBuffer, s.geometryBuffer, s.ribbonBuffer, s.uiBuffer};
  glDeleteBuffers(4, buffers);
  glDeleteProgram(s.meshProgram);
  glDeleteProgram(s.geometryProgram);
  glDeleteProgram(s.ribbonProgram);
  glDeleteProgram(s.uiProgram);
}

bool GlBackend::isGles() const { return state_->dialect == gl::GlslDialect::Es300; }

std::string GlBackend::description() const {
  const auto text = [](GLenum name) {
    const GLubyte* s = glGetString(name);
    // glGetString returns null on failure, and building a std::string from null is undefined.
    return s != nullptr ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
  };
  return text(GL_VERSION) + " on " + text(GL_RENDERER);
}

uint64_t GlBackend::errorCount() const { return state_->errors; }

void GlBackend::State::CheckErrors(const char* where) {
  // GL can hold several error flags at once and glGetError clears one per call, so this loops
  // until none is left. An error is reported at the first check after it happened, which makes
  // `where` the stage and not the exact call.
  for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
    if (errors++ < kErrorsLogged) log::Error("GL error 0x{:04x} in {} (frame {})", static_cast<unsigned>(e), where, frame);
  }
}

const GpuMesh& GlBackend::State::MeshFor(const Mesh& mesh) {
  // Entries are keyed by the mesh's id, and a hit returns without comparing contents: the cache
  // relies on an id standing for one fixed set of vertices and indices. The returned reference
  // survives later insertions, as unordered_map does not move its elements, but not the entry's
  // removal by Evict.
  auto [it, added] = meshes.try_emplace(mesh.id());
  GpuMesh& m = it->second;
  m.lastUsed = frame;
  if (!added) return m;
  glGenVertexArrays(1, &m.vao);
  glGenBuffers(1, &m.vertices);
  glGenBuffers(1, &m.indices);
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.vertices);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices().size() * sizeof(MeshVertex)), mesh.vertices().data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(gl::attribute::kPosition);
  glVertexAttribPointer(gl::attribute::kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(gl::attribute::kNormal);
  glVertexAttribPointer(gl::attribute::kNormal, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
  // The index buffer binding belongs to the vertex array, so it must be made while m.vao is bound;
  // drawing then needs only the vertex array.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices().size() * sizeof(uint32_t)), mesh.indices().data(), GL_STATIC_DRAW);
  // Per-instance attributes come from the shared instance buffer, refilled for every batch.
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
  for (unsigned row = 0; row < 3; ++row) {
    const unsigned location = gl::attribute::kModel0 + row;
    glEnableVertexAttribArray(location);
    // A matrix row takes one attribute location of four floats: row 2 starts 2 * 16 = 32 bytes
    // into the instance, and the colour follows the three rows at 48.
    glVertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                          reinterpret_cast<void*>(offsetof(InstanceData, rows) + row * sizeof(Vec4)));
    // A divisor of 1 advances the attribute once per instance instead of once per vertex, so a
    // whole mesh shares one model matrix.
    glVertexAttribDivisor(location, 1);
  }
  glEnableVertexAttribArray(gl::attribute::kInstanceColor);
  glVertexAttribPointer(gl::attribute::kInstanceColor, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData), reinterpret_cast<void*>(offsetof(InstanceData, color)));
  glVertexAttribDivisor(gl::attribute::kInstanceColor, 1);
  glBindVertexArray(0);
  m.indexCount = static_cast<GLsizei>(mesh.indices().size());
  return m;
}

GLuint GlBackend::State::TextureFor(const TextureData& texture) {
  // The buffer must hold at least width * height * channels bytes, since glTexImage2D reads that
  // many without knowing the vector's size: 4 by 2 with 4 channels needs 32. Widening to size_t
  // first keeps the product from overflowing int.
  const bool valid = texture.width > 0 && texture.height > 0 && (texture.channels == 1 || texture.channels == 4) &&
                     texture.pixels.size() >= static_cast<size_t>(texture.width) * texture.height * texture.channels;
  if (!valid) return whiteTexture;
  auto [it, added] = textures.try_emplace(&texture);
  GpuTexture& t = it->second;
  t.lastUsed = frame;
  // The address alone does not prove the pixels are unchanged, so version, size and channels must
  // match too. On a mismatch the existing GL texture is filled anew under the same name.
  const bool same = !added && t.version == texture.version && t.width == texture.width && t.height == texture.height &&
                    t.channels == texture.channels;
  if (same) return t.id;
  if (t.id == 0) glGenTextures(1, &t.id);
  glBindTexture(GL_TEXTURE_2D, t.id);
  // Rows are tightly packed. With GL's default alignment of 4, a one-channel image 5 pixels wide
  // would be read as if each row took 8 bytes.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (texture.channels == 1) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, texture.width, texture.height, 0, GL_RED, GL_UNSIGNED_BYTE, texture.pixels.data());
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.width, texture.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, texture.pixels.data());
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  t.version = texture.version;
  t.width = texture.width;
  t.height = texture.height;
  t.channels = texture.channels;
  return t.id;
}

void GlBackend::Render(const DrawList& list) {
  State& s = *state_;
  ++s.frame;
  glViewport(0, 0, list.screenWidth, list.screenHeight);
  // glClear obeys both the scissor box and the depth mask, so the first must be off and the second
  // on, or part of the screen or the old depths would remain.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClearColor(list.clearColor.r, list.clearColor.g, list.clearColor.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // Without a camera there is no view to draw the scene with, but the screen is still cleared and
  // the UI drawn.
  if (list.hasCamera) {
    s.DrawBatches(list);
    s.DrawGeometry(list);
  }
  s.DrawUI(list);
  glBindVertexArray(0);
  // Comes after all drawing, when everything this frame used has been stamped and cannot be taken
  // for idle.
  s.Evict();
  s.CheckErrors("frame");
}

void GlBackend::State::DrawBatches(const DrawList& list) {
  if (list.batches.empty()) return;
  glUseProgram(meshProgram);
  glUniformMatrix4fv(meshViewProjection, 1, GL_FALSE, &list.viewProjection[0][0]);
  const Vec3 light = glm::normalize(Vec3(-0.4f, 0.6f, -0.7f));  // from the upper left, in front
  glUniform3f(meshLight, light.x, light.y, light.z);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Meshes wind counter-clockwise around their outward normals; the camera's view of a
  // left-handed world (x right, y up, looking along +z) turns that clockwise on screen.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);
  bool blending = false;
  for (const InstanceBatch& batch : list.batches) {
    // Blending is switched on at the first blended batch and stays on to the end, which is right
    // only because the list puts opaque batches first. With depth writes off, blended surfaces are
    // still hidden by opaque ones but do not hide each other.
    if (batch.blended && !blending) {
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
      blending = true;
    }
    // Looked up before the vertex array is bound, because a first upload binds arrays of its own
    // and leaves none bound.
    const GpuMesh& mesh = MeshFor(*batch.mesh);
    glUniform1i(meshLit, batch.lighting == ShaderLighting::Lit ? 1 : 0);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    // Every batch goes through the one instance buffer. Respecifying its whole store gives this
    // batch fresh contents, while draws already issued keep the data they were given.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.count * sizeof(InstanceData)), batch.instances, GL_STREAM_DRAW);
    glBindVertexArray(mesh.vao);
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(batch.count));
  }
  glDisable(GL_CULL_FACE);
  // Render's next steps expect depth writes on and culling off; ribbons in particular may face
  // either way.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

void GlBackend::State::DrawGeometry(const DrawList& list) {
  if (list.geometry.empty() && list.ribbons.empty()) return;
  glEnable(GL_DEPTH_TEST);
  // Ribbons are tested against the scene's depth but write none, so overlapping translucent ones
  // blend in drawing order.
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // The lines, then the trails.
  if (!list.geometry.empty()) {
    glUseProgram(geometryProgram);
    glUniformMatrix4fv(geometryViewProjection, 1, GL_FALSE, &list.viewProjection[0][0]);
    glBindVertexArray(geometryVao);
    glBindBuffer(GL_ARRAY_BUFFER, geometryBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.geometry.size() * sizeof(ColorVertex)), list.geometry.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(list.geometry.size()));
  }
  if (!list.ribbons.empty()) {
    glUseProgram(ribbonProgram);
    glUniformMatrix4fv(ribbonViewProjection, 1, GL_FALSE, &list.viewProjection[0][0]);
    glBindVertexArray(ribbonVao);
    glBindBuffer(GL_ARRAY_BUFFER, ribbonBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.ribbons.size() * sizeof(RibbonVertex)), list.ribbons.data(), GL_STREAM_DRAW);
    // One call a run: every trail of one plane in one.
    for (const RibbonRun& run : list.ribbonRuns) {
      // Each run is a strip of its own, so no triangle joins it to the next. An empty run needs
      // neither the uniform nor a draw call.
      if (run.count == 0) continue;
      glUniform1f(ribbonDepth, run.z);
      glDrawArrays(GL_TRIANGLE_STRIP, static_cast<GLint>(run.first), static_cast<GLsizei>(run.count));
    }
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

void GlBackend::State::DrawUI(const DrawList& list) {
  if (list.uiQuads.empty()) return;
  uiVertices.clear();
  for (const UIQuad& q : list.uiQuads) {
    const float x0 = q.rect.x, y0 = q.rect.y, x1 = q.rect.x + q.rect.width, y1 = q.rect.y + q.rect.height;
    // Corners go clockwise from the top left: a, b, c, d. The uv holds the left and top edges in x
    // and y, the right and bottom ones in z and w.
    const UIVertex a{{x0, y0}, {q.uv.x, q.uv.y}, q.color}, b{{x1, y0}, {q.uv.z, q.uv.y}, q.color};
    const UIVertex c{{x1, y1}, {q.uv.z, q.uv.w}, q.color}, d{{x0, y1}, {q.uv.x, q.uv.w}, q.color};
    // Two triangles, a b c and a c d, six vertices per quad in list order; the draw calls below
    // depend on that to find a quad's vertices at six times its index.
    uiVertices.insert(uiVertices.end(), {a, b, c, a, c, d});
  }
  glUseProgram(uiProgram);
  glUniform2f(uiScreenSize, static_cast<float>(list.screenWidth), static_cast<float>(list.screenHeight));
  glUniform1i(uiTexture, 0);
  glActiveTexture(GL_TEXTURE0);
  // Without the depth test, later quads cover earlier ones, which is what the list's back-to-front
  // order needs.
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_SCISSOR_TEST);
  glBindVertexArray(uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, uiBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiVertices.size() * sizeof(UIVertex)), uiVertices.data(), GL_STREAM_DRAW);
  // Consecutive quads with the same texture and clip rectangle go in one draw call.
  size_t first = 0;
  // Only neighbours are merged. Gathering equal quads from further along the list would change
  // which one lies on top.
  const auto sameRun = [](const UIQuad& a, const UIQuad& b) {
    return a.texture == b.texture && a.clip.x == b.clip.x && a.clip.y == b.clip.y && a.clip.width == b.clip.width &&
           a.clip.height == b.clip.height;
  };
  while (first < list.uiQuads.size()) {
    size_t end = first + 1;
    while (end < list.uiQuads.size() && sameRun(list.uiQuads[first], list.uiQuads[end])) ++end;
    const UIQuad& q = list.uiQuads[first];
    const GLuint texture = q.texture != nullptr ? TextureFor(*q.texture) : whiteTexture;
    glBindTexture(GL_TEXTURE_2D, texture);
    // The flag describes what is really bound: a one-channel texture that fell back to the white
    // pixel is drawn as RGBA, so it gets 0.
    glUniform1i(uiAlphaOnly, q.texture != nullptr && q.texture->channels == 1 && texture != whiteTexture ? 1 : 0);
    // GL's scissor box counts rows from the bottom of the window.
    const float clipX0 = std::max(q.clip.x, 0.0f), clipY0 = std::max(q.clip.y, 0.0f);
    const float clipX1 = std::min(q.clip.x + q.clip.width, static_cast<float>(list.screenWidth));
    const float clipY1 = std::min(q.clip.y + q.clip.height, static_cast<float>(list.screenHeight));
    // A clip rectangle wholly off the screen would give a negative size, which glScissor rejects
    // as an error; at 0 nothing is drawn.
    const GLsizei w = static_cast<GLsizei>(std::max(clipX1 - clipX0, 0.0f));
    const GLsizei h = static_cast<GLsizei>(std::max(clipY1 - clipY0, 0.0f));
    // On a screen 600 high, a clip from y = 100 to 150 has its lower edge 600 - 150 = 450 rows
    // above the bottom.
    glScissor(static_cast<GLint>(clipX0), static_cast<GLint>(static_cast<float>(list.screenHeight) - clipY1), w, h);
    // For quads 2 to 4, first is 2 and end is 5, so the draw starts at vertex 12 and covers 18.
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(first * 6), static_cast<GLsizei>((end - first) * 6));
    first = end;
  }
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
}

void GlBackend::State::Evict() {
  std::erase_if(meshes, [&](const auto& entry) {
    const GpuMesh& m = entry.second;
    // No stamp is ever ahead of the frame counter, so the unsigned subtraction cannot wrap. The GL
    // objects go before the entry is erased, as it holds their only names.
    if (frame - m.lastUsed < kMeshIdleFrames) return false;
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vertices);
    glDeleteBuffers(1, &m.indices);
    return true;
  });
  // Keyed by address: a texture that went away must not leave its pixels to a newcomer that
  // happens to get the same address, so idle ones go quickly.
  std::erase_if(textures, [&](const auto& entry) {
    if (frame - entry.second.lastUsed < kTextureIdleFrames) return false;
    glDeleteTextures(1, &entry.second.id);
    return true;
  });
}

// Reads the lower-left width by height pixels of the framebuffer and returns them top row first,
// three bytes each, dropping alpha. Neither size may be negative.
std::vector<uint8_t> GlBackend::ReadPixelsRgb(int width, int height) const {
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // RGBA bytes are the format that OpenGL ES accepts for any normalised colour buffer, so alpha is
  // read here and removed below.
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  state_->CheckErrors("read pixels");
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y) {
    // With height 3, output row 0 comes from GL row 2 and output row 2 from GL row 0.
    const uint8_t* src = rgba.data() + static_cast<size_t>(height - 1 - y) * width * 4;  // GL rows start at the bottom
    uint8_t* dst = rgb.data() + static_cast<size_t>(y) * width * 3;
    for (int x = 0; x < width; ++x) {
      dst[x * 3 + 0] = src[x * 4 + 0];
      dst[x * 3 + 1] = src[x * 4 + 1];
      dst[x * 3 + 2] = src[x * 4 + 2];
    }
  }
  return rgb;
}

}  // namespace engine
