/*
 * Draws a whole frame through OpenGL: RenderFrame clears the target, runs the cameras in depth
 * order, applies the screen filters and lays the 2D lists on top. For each camera, DrawCamera
 * gathers lights, culls, batches and draws the meshes, then blends particles, sprites and texts
 * over them. GPU copies of meshes and images are made on first use, made again when the source's
 * version differs, and deleted by Purge once they go unused. Init must succeed before anything is
 * drawn, and Release must run while the GL context is still current.
 */
#include "platform/render/internal/gl_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "platform/core/log.h"
#include "platform/core/profile.h"
#include "platform/core/scene_object.h"
#include "platform/render/camera.h"
#include "platform/render/debug_lines.h"
#include "platform/render/draw2d.h"
#include "platform/render/font.h"
#include "platform/render/internal/gl_camera_pass.h"
#include "platform/render/internal/shaders.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_settings.h"
#include "platform/render/render_world.h"
#include "platform/render/screen_filter.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/text_mesh.h"

namespace dw::gl {
namespace {

// Both the interval between purges and the age an entry must exceed: one last used in frame 299
// goes in frame 600, one last used in frame 300 stays until frame 900.
constexpr long long kPurgeAfterFrames = 300;

// Returns a shader the caller must delete, or 0 with `error` filled; the failed shader is already
// deleted then.
GLuint Compile(GLenum type, const char* source, std::string& error) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error = std::string("shader compile failed: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// Sets the camera's viewport and clears it to its background; false when it covers no pixels.
bool ClearViewport(const Camera& cam, int width, int height, float& aspect) {
  // The rectangle is in fractions of the window from its lower left corner: (0.5, 0, 0.5, 1) in
  // 1280 x 720 gives a viewport at 640, 0 of 640 x 720.
  Vec4 r = cam.viewportRect;
  int vx = static_cast<int>(std::lround(Clamp01(r.x) * width));
  int vy = static_cast<int>(std::lround(Clamp01(r.y) * height));
  int vw = static_cast<int>(std::lround(Clamp01(r.z) * width));
  int vh = static_cast<int>(std::lround(Clamp01(r.w) * height));
  if (vw <= 0 || vh <= 0) return false;
  glViewport(vx, vy, vw, vh);
  // glClear ignores the viewport but obeys the scissor box; without it this camera would wipe the
  // pictures of those drawn before it.
  glEnable(GL_SCISSOR_TEST);
  glScissor(vx, vy, vw, vh);
  glClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b, 1.0f);
  // With depth writes off, glClear would leave the old depth values in place.
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
  aspect = static_cast<float>(vw) / vh;
  return true;
}

}  // namespace

// Asks GL once per name and keeps the answer, including -1 for a name the program does not use;
// glUniform calls ignore -1. The cached locations hold only for the program linked under this id.
GLint GlRenderer::Program::Loc(const char* name) {
  auto it = locations.find(name);
  if (it != locations.end()) return it->second;
  GLint l = glGetUniformLocation(id, name);
  locations.emplace(name, l);
  return l;
}

// Only reports: the context may be gone by now, so GL names can no longer be deleted here.
GlRenderer::~GlRenderer() {
  if (ready_) Log("render: the GL backend was not released before its context went away");
}

bool GlRenderer::Build(Program& p, const char* vs, const char* fs, std::string& error) {
  GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
  if (!v) return false;
  GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error);
  if (!f) {
    glDeleteShader(v);
    return false;
  }
  p.id = glCreateProgram();
  glAttachShader(p.id, v);
  glAttachShader(p.id, f);
  glLinkProgram(p.id);
  // An attached shader is only marked by this and goes away together with the program.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetProgramInfoLog(p.id, sizeof log, nullptr, log);
    error = std::string("shader link failed: ") + log;
    return false;
  }
  return true;
}

// Needs a current context. Programs come first, then the fallback textures, the vertex streams and
// the sampler settings; ready_ is set last, so RenderFrame and Release do nothing after a failed
// start.
bool GlRenderer::Init(std::string& error) {
  // The version is ten times the major number plus the minor one, so 3.3 reads as 33.
  if (epoxy_gl_version() < 33) {
    error = "OpenGL 3.3 is needed; this context offers " + std::to_string(epoxy_gl_version() / 10) + "." +
            std::to_string(epoxy_gl_version() % 10);
    return false;
  }
  if (!Build(mesh_, kMeshVertex, kMeshFragment, error) || !Build(fx_, kFxVertex, kFxFragment, error) ||
      !Build(line_, kLineVertex, kLineFragment, error) || !Build(ui_, k2dVertex, k2dFragment, error) ||
      !Build(filter_, kFilterVertex, kFilterFragment, error))
    return false;

  white_ = Texture::Solid(Color::White());
  dot_ = Texture::Dot();

  // Makes a vertex array and buffer for interleaved floats. Attribute numbers follow the order of
  // the list, and each pair is a component count and a byte offset: {2, 12} means two floats after
  // the first three.
  auto makeStream = [](GLuint& vao, GLuint& vbo, std::initializer_list<std::pair<int, int>> attrs,
                       int stride) {
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    int index = 0;
    for (auto [components, offset] : attrs) {
      glEnableVertexAttribArray(index);
      glVertexAttribPointer(index, components, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(static_cast<uintptr_t>(offset)));
      ++index;
    }
  };
  makeStream(fxVao_, fxVbo_, {{3, 0}, {2, 12}, {4, 20}}, sizeof(FxVertex));
  makeStream(lineVao_, lineVbo_, {{3, 0}, {4, 12}}, 7 * sizeof(float));
  makeStream(uiVao_, uiVbo_, {{2, 0}, {2, 8}, {4, 16}}, sizeof(Draw2D::Vertex));
  // Must stay the last stream made: its buffer is still bound when the square's corners are
  // uploaded below, because generating the instance buffer does not bind it.
  makeStream(quadVao_, quadVbo_, {{2, 0}}, 2 * sizeof(float));
  glGenBuffers(1, &instanceVbo_);
  const float quad[] = {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1};
  glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
  glBindVertexArray(0);

  // A sampler's unit is stored in the program, so setting it once is enough. The line program
  // draws untextured and needs none.
  glUseProgram(mesh_.id);
  glUniform1i(mesh_.Loc("uTex"), 0);
  glUseProgram(fx_.id);
  glUniform1i(fx_.Loc("uTex"), 0);
  glUseProgram(ui_.id);
  glUniform1i(ui_.Loc("uTex"), 0);
  glUseProgram(filter_.id);
  glUniform1i(filter_.Loc("uScene"), 0);
  glUseProgram(0);
  frameLights_.reserve(kMaxFrameLights);
  ready_ = true;
  return true;
}

// Needs the context that Init ran in. A second call, or one without a successful Init, returns at
// once.
void GlRenderer::Release() {
  if (!ready_) return;
  for (auto& [uid, m] : meshes_) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ebo);
  }
  meshes_.clear();
  for (auto& [uid, t] : textures_) glDeleteTextures(1, &t.id);
  textures_.clear();
  for (auto& [id, t] : images_) glDeleteTextures(1, &t.id);
  images_.clear();
  // Entries here hold shared textures, not GL names; the GL copies were deleted with textures_.
  texts_.clear();
  for (Program* p : {&mesh_, &fx_, &line_, &ui_, &filter_}) {
    glDeleteProgram(p->id);
    p->id = 0;
    // Locations belong to the deleted program and could differ in the next one.
    p->locations.clear();
  }
  GLuint vaos[] = {fxVao_, lineVao_, uiVao_, quadVao_};
  GLuint vbos[] = {fxVbo_, lineVbo_, uiVbo_, quadVbo_};
  glDeleteVertexArrays(4, vaos);
  glDeleteBuffers(4, vbos);
  glDeleteBuffers(1, &instanceVbo_);
  instanceVbo_ = 0;
  // Exists only if a screen filter has been active at some time.
  if (sceneFbo_) {
    glDeleteFramebuffers(1, &sceneFbo_);
    glDeleteTextures(1, &sceneColor_);
    glDeleteRenderbuffers(1, &sceneDepth_);
    sceneFbo_ = sceneColor_ = sceneDepth_ = 0;
  }
  ready_ = false;
}

// Returns the GPU copy of the mesh, building it when it is new or its version differs. The use is
// noted before the early return, otherwise Purge would drop meshes that are drawn in every frame
// but do not change.
GlRenderer::GpuMesh& GlRenderer::Upload(const Mesh& mesh) {
  GpuMesh& g = meshes_[mesh.uid()];
  g.lastUsed = frame_;
  if (g.vao && g.version == mesh.version()) return g;
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ebo);
  }
  size_t n = mesh.positions.size();
  // Eight floats, 32 bytes, per vertex: position at byte 0, normal at 12, texture coordinates at
  // 24.
  std::vector<float> data(n * 8);
  for (size_t i = 0; i < n; ++i) {
    Vec3 p = mesh.positions[i];
    // Normals and texture coordinates may be fewer than the positions; the rest get an upward
    // normal and (0, 0).
    Vec3 nn = i < mesh.normals.size() ? mesh.normals[i] : kUp;
    Vec2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : Vec2(0.0f);
    float* d = &data[i * 8];
    d[0] = p.x;
    d[1] = p.y;
    d[2] = p.z;
    d[3] = nn.x;
    d[4] = nn.y;
    d[5] = nn.z;
    d[6] = uv.x;
    d[7] = uv.y;
  }
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
               GL_STATIC_DRAW);
  // The index buffer binding is stored in the vertex array, so this has to happen while g.vao is
  // bound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
               mesh.indices.data(), GL_STATIC_DRAW);
  for (int a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(0));
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(12));
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(24));
  // Attributes 3 to 12 advance once per instance. Their pointers are left to DrawBatch, since they
  // depend on where a batch starts in the instance buffer.
  for (int a = 3; a <= 12; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  g.version = mesh.version();
  boundMesh_ = nullptr;
  return g;
}

// Fills the texture bound on the active unit, so the caller binds first. The image must be valid,
// because rows are copied by its stated size.
void GlRenderer::UploadImage(const CpuImage& image, GLint wrap, TextureFilter filter, bool mipmaps) {
  DW_PROFILE_SCOPE("Render.Upload");
  // Rows arrive top first; GL's run from the bottom. Upload flipped so v = 0 is the bottom.
  const int w = image.width, h = image.height;
  const size_t row = static_cast<size_t>(w) * CpuImage::BytesPerPixel(image.format);
  std::vector<uint8_t> flipped(row * static_cast<size_t>(h));
  for (int y = 0; y < h; ++y)
    std::memcpy(&flipped[static_cast<size_t>(h - 1 - y) * row], &image.pixels[static_cast<size_t>(y) * row],
                row);
  // Rows are packed tightly. With GL's default alignment of 4, a one-byte image 5 pixels wide
  // would be read 8 bytes per row.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (image.format == CpuImageFormat::Rgba8) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    // The swizzle stays with the texture object, so colour images set it back in case the same
    // object held coverage before.
    const GLint identity[] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, identity);
  } else {
    // Coverage samples as white with that alpha, so the program's colour * texel tints it.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, flipped.data());
    const GLint coverage[] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, coverage);
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  // The minifying filter has to be set in each branch: GL's default expects mipmaps, and a texture
  // without them would count as incomplete.
  if (filter == TextureFilter::Point) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  } else if (mipmaps) {
    // Has to follow the upload of level 0, from which the smaller levels are computed.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  } else {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  }
}

// Binds the texture's GPU copy to `unit`, uploading when the image is new or its version differs.
// Copies are keyed by image id, so textures sharing an image share one copy. A null texture draws
// as plain white, which leaves the vertex or material colour as it is.
GLuint GlRenderer::Bind(const Texture* texture, int unit) {
  // Pixels edited to a size that no longer matches the image would be read past their end.
  if (!texture || !texture->image().valid()) texture = white_.get();
  const CpuImage& image = texture->image();
  GpuTexture& g = textures_[image.id];
  g.lastUsed = frame_;
  glActiveTexture(GL_TEXTURE0 + unit);
  if (g.id && g.version == image.version) {
    glBindTexture(GL_TEXTURE_2D, g.id);
    return g.id;
  }
  if (!g.id) glGenTextures(1, &g.id);
  glBindTexture(GL_TEXTURE_2D, g.id);
  bool repeat = texture->wrap == TextureWrap::Repeat;
  // Only repeating textures get mipmaps.
  UploadImage(image, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE, texture->filter, repeat);
  g.version = image.version;
  return g.id;
}

// Makes or resizes the colour and depth targets that the cameras draw into while a filter is
// active. An unchanged size returns at once; a new size gives fresh storage to the same GL names.
// It leaves its own framebuffer bound, so the caller picks the target afterwards.
void GlRenderer::EnsureSceneTarget(int width, int height) {
  if (sceneFbo_ && sceneWidth_ == width && sceneHeight_ == height) return;
  if (!sceneFbo_) {
    glGenFramebuffers(1, &sceneFbo_);
    glGenTextures(1, &sceneColor_);
    glGenRenderbuffers(1, &sceneDepth_);
  }
  glBindTexture(GL_TEXTURE_2D, sceneColor_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // The default minifying filter needs mipmaps, which this target lacks. Clamping keeps filters
  // that read past an edge from fetching the opposite side.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor_, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    Log("render: the off-screen target for screen filters is incomplete");
  sceneWidth_ = width;
  sceneHeight_ = height;
}

void GlRenderer::RenderFrame(int width, int height, float time, const DebugLines* lines,
                             const std::vector<const Draw2D*>& overlays) {
  // A window of zero size has nothing to draw into, and the frame counter stands still as well.
  if (!ready_ || width <= 0 || height <= 0) return;
  ++frame_;
  stats_ = {};
  RenderWorld& world = RenderWorld::Get();

  // Filters read the finished scene as a texture, and a framebuffer cannot be read and written at
  // once, so the cameras draw off screen when at least one filter has an effect.
  bool filtering = false;
  for (const ScreenFilter* f : world.screenFilters.items())
    if (f->intensity > 0.0f) filtering = true;
  if (filtering) EnsureSceneTarget(width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, filtering ? sceneFbo_ : 0);

  // Cameras may cover only part of the window; what they leave out stays black.
  glViewport(0, 0, width, height);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  // Sorted in a copy, which leaves the world's own list in its order. Equal depths fall back to
  // the id, so that overlapping cameras do not swap from frame to frame.
  cameras_.assign(world.cameras.items().begin(), world.cameras.items().end());
  std::sort(cameras_.begin(), cameras_.end(), [](Camera* a, Camera* b) {
    return a->depth != b->depth ? a->depth < b->depth : a->id().index < b->id().index;
  });
  Camera* mainCam = Camera::main();
  {
    DW_PROFILE_SCOPE("Render.Cameras");
    for (Camera* cam : cameras_) DrawCamera(*cam, width, height, time, lines, cam == mainCam);
  }
  stats_.cameras = static_cast<int>(cameras_.size());

  if (filtering) {
    DW_PROFILE_SCOPE("Render.Filters");
    // The plain scene goes to the window first, because filters redraw only their own rectangles.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    ApplyFilters(width, height, time);
  }
  // The last camera may have left a smaller viewport.
  glViewport(0, 0, width, height);

  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  // Draw2DList relies on this blend state and does not set it itself.
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  {
    DW_PROFILE_SCOPE("Render.Overlays");
    for (const Draw2D* list : overlays)
      if (list) Draw2DList(*list);
  }
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  if (frame_ % kPurgeAfterFrames == 0) Purge();
}

// Like Bind, but for atlas pages: edges are clamped and there are no mipmaps. The separate map
// keeps these settings apart from those Bind gives an image.
void GlRenderer::BindImage(const CpuImage& image) {
  GpuTexture& g = images_[image.id];
  g.lastUsed = frame_;
  glActiveTexture(GL_TEXTURE0);
  if (g.id && g.version == image.version) {
    glBindTexture(GL_TEXTURE_2D, g.id);
    return;
  }
  if (!g.id) glGenTextures(1, &g.id);
  glBindTexture(GL_TEXTURE_2D, g.id);
  UploadImage(image, GL_CLAMP_TO_EDGE, TextureFilter::Bilinear, false);
  g.version = image.version;
}

// The program `p` must be in use, since uniforms go to the current one. A fog mode of -1 tells the
// shader that fog is off.
void GlRenderer::SetFrameUniforms(Program& p, const Mat4& viewProj, Vec3 camPos) {
  const RenderSettings& rs = RenderSettings::Current();
  glUniformMatrix4fv(p.Loc("uViewProj"), 1, GL_FALSE, &viewProj[0][0]);
  glUniform3f(p.Loc("uCamPos"), camPos.x, camPos.y, camPos.z);
  glUniform3f(p.Loc("uFogColor"), rs.fogColor.r, rs.fogColor.g, rs.fogColor.b);
  glUniform4f(p.Loc("uFog"), rs.fog ? static_cast<float>(rs.fogMode) : -1.0f, rs.fogDensity,
              rs.fogStartDistance, rs.fogEndDistance);
}

// Draws one batch with one instanced call. The mesh program must be in use and BuildBatches must
// have filled the instance buffer.
void GlRenderer::DrawBatch(const Batch& b) {
  glBindVertexArray(Upload(*b.mesh).vao);
  // Attribute pointers remember the buffer bound when they are set, and Upload may have left the
  // mesh's own buffer bound.
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  const GLsizei stride = sizeof(Instance);
  // The draw call has no argument for a first instance, so the pointers start at the batch's data
  // instead: first instance 10 means 10 strides into the buffer.
  const uintptr_t base = static_cast<uintptr_t>(b.firstInstance) * stride;
  for (int c = 0; c < 4; ++c)
    glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + c * 16));
  // The integer form keeps light indices as integers; the float form would convert them.
  // Attributes 7 and 8 carry four indices each, 16 bytes apart.
  glVertexAttribIPointer(7, 4, GL_INT, stride, reinterpret_cast<void*>(base + offsetof(Instance, lights)));
  glVertexAttribIPointer(8, 4, GL_INT, stride,
                         reinterpret_cast<void*>(base + offsetof(Instance, lights) + 16));
  glVertexAttribIPointer(9, 1, GL_INT, stride,
                         reinterpret_cast<void*>(base + offsetof(Instance, lightCount)));
  for (int c = 0; c < 3; ++c)
    glVertexAttribPointer(10 + c, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + offsetof(Instance, normal) + c * 12));
  const Material& m = *b.material;
  // Batches in a row with the same material skip its uniforms and texture. DrawBatches clears the
  // pointer first, so edits made between camera passes are picked up.
  if (&m != boundMaterial_) {
    glUniform4f(mesh_.Loc("uColor"), m.color.r, m.color.g, m.color.b, m.color.a);
    glUniform3f(mesh_.Loc("uEmission"), m.emissionColor.r, m.emissionColor.g, m.emissionColor.b);
    glUniform4f(mesh_.Loc("uTexST"), m.mainTextureScale.x, m.mainTextureScale.y, m.mainTextureOffset.x,
                m.mainTextureOffset.y);
    glUniform1i(mesh_.Loc("uMode"), ModeOf(m.shader));
    Bind(m.mainTexture.get());
    boundMaterial_ = &m;
  }
  Mesh::SubMesh sm = b.mesh->submesh(b.submesh);
  if (sm.count == 0) return;
  // `first` counts indices, while GL wants bytes: index 36 starts at byte 144.
  glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(sm.count), GL_UNSIGNED_INT,
                          reinterpret_cast<void*>(static_cast<uintptr_t>(sm.first) * sizeof(uint32_t)),
                          static_cast<GLsizei>(b.instanceCount));
  ++stats_.drawCalls;
  // 36 indices drawn for 10 instances count as 120 triangles.
  stats_.triangles += static_cast<int>(sm.count / 3 * b.instanceCount);
}

// Order matters here: lights and culling test against frustum_, batching picks from the gathered
// lights, and the effects need the depth that the opaque meshes wrote.
void GlRenderer::DrawCamera(Camera& cam, int width, int height, float time, const DebugLines* lines,
                            bool isMain) {
  float aspect = 1.0f;
  if (!ClearViewport(cam, width, height, aspect)) return;
  Mat4 view = cam.ViewMatrix();
  Mat4 viewProj = cam.ProjectionMatrix(aspect) * view;
  Vec3 camPos = cam.transform()->position();
  ExtractFrustum(viewProj, frustum_);
  RenderWorld& world = RenderWorld::Get();
  GatherLights(world);
  CullRenderers(world, camPos, cam.transform()->forward());
  size_t opaqueBatches = BuildBatches();
  DrawBatches(viewProj, camPos, opaqueBatches);
  BuildFx(cam, view);
  DrawFx(viewProj, camPos);
  if (isMain && lines && !lines->lines().empty()) DrawLines(*lines, viewProj);
  (void)time;
}

// Collects particles, sprites and texts as quads in one vertex list, with one draw entry per
// object, and sorts the entries far to near. It makes no draw calls itself; DrawFx uses the
// result.
void GlRenderer::BuildFx(Camera& cam, const Mat4& view) {
  RenderWorld& world = RenderWorld::Get();
  fxVertices_.clear();
  fxDraws_.clear();
  Vec3 camPos = cam.transform()->position();
  Vec3 right = cam.transform()->right(), up = cam.transform()->up();
  auto quad = [&](Vec3 a, Vec3 b, Vec3 c, Vec3 d, Color color) {
    // a: lower left, b: lower right, c: upper right, d: upper left.
    FxVertex va{a, {0, 0}, color}, vb{b, {1, 0}, color}, vc{c, {1, 1}, color}, vd{d, {0, 1}, color};
    fxVertices_.insert(fxVertices_.end(), {va, vb, vc, va, vc, vd});
  };
  // Opens a draw entry at the current end of the vertex list; `end` fills in the count or drops an
  // empty entry. After one quad of 6 vertices the next entry starts at 6. Depth is the straight
  // distance from the camera to the object's position.
  auto begin = [&](const Texture* t, bool additive, Vec3 at) {
    fxDraws_.push_back({t, additive, glm::length(at - camPos), static_cast<uint32_t>(fxVertices_.size()), 0});
  };
  auto end = [&]() {
    FxDraw& d = fxDraws_.back();
    d.count = static_cast<uint32_t>(fxVertices_.size()) - d.first;
    if (d.count == 0) fxDraws_.pop_back();
  };

  for (ParticleSystem* ps : world.particleSystems.items()) {
    if (ps->particleCount() == 0) continue;
    const Transform* t = ps->transform();
    bool local = ps->simulationSpace == ParticleSpace::Local;
    begin(ps->texture ? ps->texture.get() : dot_.get(), ps->additive, t->position());
    for (const ParticleSystem::Particle& p : ps->particles()) {
      // The share of life used up, from which size and colour follow.
      float life = p.age / p.lifetime;
      float half = ps->SizeAt(life) * 0.5f;
      // Local particles move along with their system, the others stay where they are in the world.
      Vec3 c = local ? t->TransformPoint(p.position) : p.position;
      // Camera axes turn the square to face the viewer. Only the centre goes through the
      // transform, so the system's scale does not change particle size.
      Vec3 rx = right * half, uy = up * half;
      quad(c - rx - uy, c + rx - uy, c + rx + uy, c - rx + uy, ps->ColorAt(life));
    }
    stats_.particles += ps->particleCount();
    end();
  }
  for (SpriteRenderer* s : world.sprites.items()) {
    const Transform* t = s->transform();
    float hx = s->size.x * 0.5f, hy = s->size.y * 0.5f;
    // Unlike particles, a sprite lies in its own transform's plane. Without an image it becomes a
    // plain rectangle in its colour.
    begin(s->sprite ? s->sprite.get() : white_.get(), false, t->position());
    quad(t->TransformPoint({-hx, -hy, 0}), t->TransformPoint({hx, -hy, 0}), t->TransformPoint({hx, hy, 0}),
         t->TransformPoint({-hx, hy, 0}), s->color);
    end();
  }
  for (TextMesh* tm : world.texts.items()) {
    if (tm->text.empty()) continue;
    TextEntry& e = texts_[tm];
    // Rasterises again only when something that shapes the pixels has changed. Colour is not
    // compared, as it tints the white texture when drawn. A null result is kept too, so a text
    // that fails is not tried again in each frame.
    if (e.text != tm->text || e.font != tm->font || e.fontSize != tm->fontSize ||
        e.alignment != tm->alignment || e.lastUsed == 0) {
      e.text = tm->text;
      e.font = tm->font;
      e.fontSize = tm->fontSize;
      e.alignment = tm->alignment;
      e.texture = Fonts::Rasterize(tm->text, tm->fontSize, tm->alignment, tm->font);
    }
    e.lastUsed = frame_;
    if (!e.texture) continue;
    int lines = 1 + static_cast<int>(std::count(tm->text.begin(), tm->text.end(), '\n'));
    // The height follows the line count and the width keeps the texture's proportions: two lines
    // of size 0.5 from a 200 x 100 texture give a quad 2 wide and 1 high.
    float h = tm->characterSize * lines;
    float w = h * static_cast<float>(e.texture->width()) / static_cast<float>(e.texture->height());
    // The anchor is read as a 3 x 3 grid, column a % 3 and row a / 3. For a = 5 with w = 2 and h =
    // 1 the column is 2 and the row 1, so the lower left corner is at (-2, -0.5).
    int a = static_cast<int>(tm->anchor);
    float x0 = -w * 0.5f * static_cast<float>(a % 3);
    float y0 = a / 3 == 0 ? -h : (a / 3 == 1 ? -h * 0.5f : 0.0f);
    const Transform* t = tm->transform();
    begin(e.texture.get(), false, t->position());
    quad(t->TransformPoint({x0, y0, 0}), t->TransformPoint({x0 + w, y0, 0}),
         t->TransformPoint({x0 + w, y0 + h, 0}), t->TransformPoint({x0, y0 + h, 0}), tm->color);
    end();
  }
  std::sort(fxDraws_.begin(), fxDraws_.end(), [](const FxDraw& a, const FxDraw& b) {
    // Equal distances keep the order in which the entries were made, so they do not flicker.
    return a.depth != b.depth ? a.depth > b.depth : a.first < b.first;
  });
  (void)view;
}

// Expects the depth test still on from DrawBatches: effects are hidden by nearer meshes but write
// no depth themselves. All vertices are uploaded once, and each entry draws its own range.
void GlRenderer::DrawFx(const Mat4& viewProj, Vec3 camPos) {
  if (fxDraws_.empty()) return;
  glUseProgram(fx_.id);
  SetFrameUniforms(fx_, viewProj, camPos);
  glBindVertexArray(fxVao_);
  glBindBuffer(GL_ARRAY_BUFFER, fxVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(fxVertices_.size() * sizeof(FxVertex)),
               fxVertices_.data(), GL_STREAM_DRAW);
  // Sprites and texts can be seen from behind, where culling would remove them.
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glDepthMask(GL_FALSE);
  for (const FxDraw& d : fxDraws_) {
    // Additive effects add their colour to the picture; the others mix with it by alpha.
    glBlendFunc(d.additive ? GL_ONE : GL_SRC_ALPHA, d.additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    glUniform1i(fx_.Loc("uAdditive"), d.additive ? 1 : 0);
    Bind(d.texture);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(d.first), static_cast<GLsizei>(d.count));
    ++stats_.drawCalls;
    stats_.triangles += static_cast<int>(d.count / 3);
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glEnable(GL_CULL_FACE);
  glBindVertexArray(0);
}

// Each end point takes seven floats, three for position and four for colour. Depth testing is off
// while drawing, so lines show through meshes.
void GlRenderer::DrawLines(const DebugLines& lines, const Mat4& viewProj) {
  lineData_.clear();
  for (const DebugLines::Line& l : lines.lines()) {
    for (const Vec3& p : {l.from, l.to})
      lineData_.insert(lineData_.end(), {p.x, p.y, p.z, l.color.r, l.color.g, l.color.b, l.color.a});
  }
  glUseProgram(line_.id);
  glUniformMatrix4fv(line_.Loc("uViewProj"), 1, GL_FALSE, &viewProj[0][0]);
  glBindVertexArray(lineVao_);
  glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(lineData_.size() * sizeof(float)), lineData_.data(),
               GL_STREAM_DRAW);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Three lines give 42 floats, so 6 vertices.
  glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(lineData_.size() / 7));
  ++stats_.drawCalls;
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glBindVertexArray(0);
}

// Runs after the scene has been copied to the window. Each filter reads the same unfiltered scene
// texture, so filters do not build on each other's output.
void GlRenderer::ApplyFilters(int width, int height, float time) {
  std::vector<const ScreenFilter*>& filters = filters_;
  filters.clear();
  for (const ScreenFilter* f : RenderWorld::Get().screenFilters.items())
    if (f->intensity > 0.0f) filters.push_back(f);
  // Later activations are drawn later and, with blending off, write over earlier ones where
  // rectangles overlap.
  std::sort(filters.begin(), filters.end(),
            [](const ScreenFilter* a, const ScreenFilter* b) { return a->activation < b->activation; });
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glViewport(0, 0, width, height);
  glUseProgram(filter_.id);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, sceneColor_);
  glBindVertexArray(quadVao_);
  glUniform2f(filter_.Loc("uResolution"), static_cast<float>(width), static_cast<float>(height));
  glUniform1f(filter_.Loc("uTime"), time);
  for (const ScreenFilter* f : filters) {
    Vec4 r{Clamp01(f->rect.x), Clamp01(f->rect.y), Clamp01(f->rect.z), Clamp01(f->rect.w)};
    glUniform4f(filter_.Loc("uRect"), r.x, r.y, r.z, r.w);
    glUniform1i(filter_.Loc("uLook"), static_cast<int>(f->look));
    glUniform1f(filter_.Loc("uIntensity"), f->intensity);
    glUniform4f(filter_.Loc("uLed"), f->pixelSize, f->glow, 0, 0);
    glUniform4f(filter_.Loc("uTv"), f->scanlines, f->noise, f->vignette, f->colorBleed);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    ++stats_.drawCalls;
    ++stats_.screenFilters;
  }
  glBindVertexArray(0);
  glEnable(GL_DEPTH_TEST);
}

// Draws one 2D list in batch order, so later batches cover earlier ones. It expects blending on
// and depth testing off, as RenderFrame sets them.
void GlRenderer::Draw2DList(const Draw2D& list) {
  if (list.vertices().empty()) return;
  glUseProgram(ui_.id);
  glUniform2f(ui_.Loc("uScreen"), static_cast<float>(list.width()), static_cast<float>(list.height()));
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices().size() * sizeof(Draw2D::Vertex)),
               list.vertices().data(), GL_STREAM_DRAW);
  for (const Draw2D::Batch& b : list.batches()) {
    if (b.clipped) {
      glEnable(GL_SCISSOR_TEST);
      // Clip rectangles count y from the top, glScissor from the bottom: in a list 720 high, y =
      // 100 and height = 50 give 720 - 150 = 570.
      glScissor(static_cast<GLint>(b.clip.x), static_cast<GLint>(list.height() - (b.clip.y + b.clip.height)),
                static_cast<GLsizei>(b.clip.width), static_cast<GLsizei>(b.clip.height));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    // An index of 0 or more names one of the list's own images; otherwise the batch's texture is
    // used, with white for null.
    if (b.image >= 0) BindImage(*list.images()[static_cast<size_t>(b.image)]);
    else Bind(b.texture);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.firstVertex), static_cast<GLsizei>(b.vertexCount));
    ++stats_.drawCalls;
  }
  // A scissor left on would cut the next list or the next frame's clears.
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
}

// Reads the window's back buffer, so it has to be called after RenderFrame and before the buffers
// are swapped. GL returns the bottom row first; the copy turns this round so that `rgba` starts
// with the top row.
void GlRenderer::ReadPixels(int width, int height, std::vector<uint8_t>& rgba) {
  rgba.resize(static_cast<size_t>(width) * height * 4);
  std::vector<uint8_t> raw(rgba.size());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  for (int y = 0; y < height; ++y)
    std::memcpy(&rgba[static_cast<size_t>(y) * width * 4],
                &raw[static_cast<size_t>(height - 1 - y) * width * 4], static_cast<size_t>(width) * 4);
}

// Deletes GPU copies that have gone unused for too long. Anything dropped here is simply uploaded
// again when next drawn, so the owners of meshes and images need not tell the renderer when they
// go away.
void GlRenderer::Purge() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (frame_ - it->second.lastUsed > kPurgeAfterFrames) {
      glDeleteVertexArrays(1, &it->second.vao);
      glDeleteBuffers(1, &it->second.vbo);
      glDeleteBuffers(1, &it->second.ebo);
      // Erasing returns the next entry, so the loop steps forward only when it keeps one.
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (frame_ - it->second.lastUsed > kPurgeAfterFrames) {
      glDeleteTextures(1, &it->second.id);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = images_.begin(); it != images_.end();) {
    if (frame_ - it->second.lastUsed > kPurgeAfterFrames) {
      glDeleteTextures(1, &it->second.id);
      it = images_.erase(it);
    } else {
      ++it;
    }
  }
  // Only the shared texture is let go here; its GL copy ages out through textures_.
  for (auto it = texts_.begin(); it != texts_.end();)
    it = frame_ - it->second.lastUsed > kPurgeAfterFrames ? texts_.erase(it) : std::next(it);
}

}  // namespace dw::gl
