#pragma once
// GlRenderer: the OpenGL 3.3 core backend. Draws the RenderWorld's cameras (forward lighting
// with up to 8 point/spot lights per object plus one directional light, ambient and fog),
// particles, sprites and 3D text, then the screen filters, debug lines and 2D draw lists.
// Needs a current GL context for every call.

#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/math/math.h"
#include "platform/render/render_stats.h"

namespace dw {

class Draw2D;
struct CpuImage;
class DebugLines;
class Mesh;
class Texture;
class Camera;
class Material;
class MeshRenderer;
class TextMesh;
class ScreenFilter;
struct RenderWorld;
enum class TextAlignment;
enum class TextureFilter;

namespace gl {

class GlRenderer {
 public:
  GlRenderer() = default;
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  /// Compiles the programs and makes the buffers; false with `error` set on failure.
  bool Init(std::string& error);
  /// Frees every GL object (the context must still be current).
  void Release();

  /// Draws one frame into the default framebuffer of `width` x `height` pixels.
  void RenderFrame(int width, int height, float time, const DebugLines* lines,
                   const std::vector<const Draw2D*>& overlays);
  /// Reads the default framebuffer's back buffer as RGBA rows from the top.
  void ReadPixels(int width, int height, std::vector<uint8_t>& rgba);
  const RenderStats& stats() const { return stats_; }
  void Finish() { glFinish(); }

 private:
  struct Program {
    GLuint id = 0;
    std::unordered_map<std::string, GLint> locations;
    GLint Loc(const char* name);
  };
  struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    uint64_t version = 0;
    long long lastUsed = 0;
  };
  struct GpuTexture {
    GLuint id = 0;
    uint64_t version = 0;
    long long lastUsed = 0;
  };
  struct FrameLight {
    Vec4 posRange;
    Vec4 colorType;
    Vec4 spot;
  };
  struct DrawItem {
    uint64_t key;
    float depth;
    MeshRenderer* renderer;
    const Mesh* mesh;
    const Material* material;
    uint32_t submesh;
    Mat4 model;
    Vec3 center;
    float radius;
  };
  // Per-instance data of the mesh program (attributes 3..12). The normal matrix is made here
  // once per object rather than for every vertex.
  struct Instance {
    float model[16];
    int32_t lights[8];
    int32_t lightCount;
    float normal[9];
  };
  struct Batch {
    const Mesh* mesh;
    const Material* material;
    uint32_t submesh;
    uint32_t firstInstance;
    uint32_t instanceCount;
    float depth;
  };
  struct FxVertex {
    Vec3 position;
    Vec2 uv;
    Color color;
  };
  struct FxDraw {
    const Texture* texture;
    bool additive;
    float depth;
    uint32_t first, count;
  };
  struct TextEntry {
    std::string text;
    std::string font;
    int fontSize = 0;
    TextAlignment alignment{};
    std::shared_ptr<Texture> texture;
    long long lastUsed = 0;
  };

  bool Build(Program& p, const char* vs, const char* fs, std::string& error);
  GpuMesh& Upload(const Mesh& mesh);
  /// Uploads `image` into the bound GL texture, flipped to GL's bottom-up rows, with its sampling.
  void UploadImage(const CpuImage& image, GLint wrap, TextureFilter filter, bool mipmaps);
  GLuint Bind(const Texture* texture, int unit = 0);
  /// Binds the GPU copy of a caller's CPU pixels to unit 0, uploading it when new or changed.
  void BindImage(const CpuImage& image);
  void DrawCamera(Camera& cam, int width, int height, float time, const DebugLines* lines, bool isMain);
  void SetFrameUniforms(Program& p, const Mat4& viewProj, Vec3 camPos);
  /// Picks this view's brightest directional light and the point and spot lights in frustum_.
  void GatherLights(RenderWorld& world);
  /// Sets the ambient and light uniforms of the mesh program, which must be in use.
  void SetLightUniforms();
  void ChooseLights(Vec3 center, float radius, int* indices, int& count);
  /// Turns the mesh renderers inside frustum_ into opaque_ and transparent_ draw items.
  void CullRenderers(RenderWorld& world, Vec3 camPos, Vec3 camFwd);
  /// Sorts the draw items into batches_ and uploads their instances; returns how many of the
  /// batches, from the front, are opaque.
  size_t BuildBatches();
  /// Appends the instances of items [begin, end) (all of one mesh and material) as one batch.
  void AddBatch(const DrawItem* begin, const DrawItem* end);
  /// Draws batches_ with the mesh program: the opaque ones, then the rest blended.
  void DrawBatches(const Mat4& viewProj, Vec3 camPos, size_t opaqueBatches);
  void DrawBatch(const Batch& batch);
  void BuildFx(Camera& cam, const Mat4& view);
  void DrawFx(const Mat4& viewProj, Vec3 camPos);
  void DrawLines(const DebugLines& lines, const Mat4& viewProj);
  void ApplyFilters(int width, int height, float time);
  void Draw2DList(const Draw2D& list);
  void EnsureSceneTarget(int width, int height);
  void Purge();

  bool ready_ = false;
  Program mesh_, fx_, line_, ui_, filter_;
  std::unordered_map<uint64_t, GpuMesh> meshes_;
  std::unordered_map<uint64_t, GpuTexture> textures_;
  std::unordered_map<uint64_t, GpuTexture> images_;
  std::unordered_map<const TextMesh*, TextEntry> texts_;
  std::shared_ptr<Texture> white_, dot_;
  GLuint fxVao_ = 0, fxVbo_ = 0, lineVao_ = 0, lineVbo_ = 0, uiVao_ = 0, uiVbo_ = 0;
  GLuint quadVao_ = 0, quadVbo_ = 0;
  GLuint sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0;
  int sceneWidth_ = 0, sceneHeight_ = 0;
  std::vector<FrameLight> frameLights_;
  Vec3 dirDirection_{0, -1, 0};
  Vec3 dirColor_{0.0f};
  std::vector<DrawItem> opaque_, transparent_;
  std::vector<Instance> instances_;
  std::vector<Batch> batches_;
  GLuint instanceVbo_ = 0;
  std::vector<FxVertex> fxVertices_;
  std::vector<FxDraw> fxDraws_;
  std::vector<float> lineData_;
  std::vector<Camera*> cameras_;
  std::vector<const ScreenFilter*> filters_;
  Vec4 frustum_[6];
  long long frame_ = 0;
  RenderStats stats_;
  const Material* boundMaterial_ = nullptr;
  const Mesh* boundMesh_ = nullptr;
};

}  // namespace gl
}  // namespace dw
