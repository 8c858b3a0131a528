#pragma once
// Draw2D: a list of screen-space quads (rectangles, images, text) recorded on the CPU each frame
// and drawn over the 3D view by the backend, in the order recorded. The UI toolkit and the debug
// overlay draw through it. Coordinates are window pixels from the top left; `clip` rectangles
// limit what later quads may cover. Recording needs no window, so it can be checked headless.
// Besides Texture objects, quads may sample images their caller keeps (`CpuImage`): the backend
// uploads them when it first sees their id and again when their version changes.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/math/math.h"
#include "platform/render/cpu_image.h"
#include "platform/render/texture.h"

namespace dw {

enum class TextAlignment;

struct Rect2D {
  float x = 0, y = 0, width = 0, height = 0;
};

class Draw2D {
 public:
  struct Vertex {
    Vec2 position;
    Vec2 uv;
    Color color;
  };
  /// A run of quads with one texture (null: plain colour) and one clip rectangle.
  struct Batch {
    const Texture* texture = nullptr;
    /// Index into images(), or -1 when the batch samples `texture`.
    int32_t image = -1;
    Rect2D clip;
    bool clipped = false;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
  };

  /// Starts a new frame of `width` x `height` pixels (keeps the storage).
  void Begin(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }

  void Rect(Rect2D r, Color color);
  /// Draws `texture` (its `uv` part: x, y, width, height in 0..1) tinted by `color`.
  void Image(Rect2D r, const TexturePtr& texture, Color color = Color::White(), Rect2D uv = {0, 0, 1, 1});
  /// Text with its top left at (x, y); returns its size in pixels. Text textures are cached
  /// per (text, size) and dropped after a few frames unused.
  Vec2 Text(float x, float y, std::string_view text, int pixelSize, Color color);
  /// Size the text would take.
  static Vec2 MeasureText(std::string_view text, int pixelSize);

  /// A quad of any shape: triangles (0, 1, 2) and (0, 2, 3), each corner with its own position,
  /// texture coordinate and colour, sampling `image` (null: plain colour). The image is read when
  /// the list is drawn, so it must outlive the frame. Returns false and records nothing when the
  /// image is not valid.
  bool Quad(const Vertex (&corners)[4], const CpuImage* image = nullptr);
  /// `count` quads that all sample `image`, as Quad would record them one by one:
  /// `corners(i, out)` writes quad i's four corners into `out`. Returns false and records nothing
  /// when the image is not valid.
  template <class F>
  bool Quads(size_t count, const CpuImage* image, F&& corners);

  void PushClip(Rect2D r);
  void PopClip();

  const std::vector<Vertex>& vertices() const { return vertices_; }
  const std::vector<Batch>& batches() const { return batches_; }
  /// Textures drawn this frame (kept alive until the next Begin).
  const std::vector<TexturePtr>& textures() const { return textures_; }
  /// CPU images drawn this frame, each once.
  const std::vector<const CpuImage*>& images() const { return images_; }
  size_t quadCount() const { return vertices_.size() / 6; }

 private:
  void Quad(Rect2D r, Rect2D uv, Color color, const TexturePtr& texture);
  /// Makes the last batch one that samples `texture` or image `image` under the current clip.
  void UseBatch(const TexturePtr& texture, int32_t image);
  /// The index of `image` in images() (added when new); -1 for null, -2 when not valid.
  int32_t ImageIndex(const CpuImage* image);

  int width_ = 0, height_ = 0;
  std::vector<Vertex> vertices_;
  std::vector<Batch> batches_;
  std::vector<TexturePtr> textures_;
  std::vector<const CpuImage*> images_;
  std::vector<Rect2D> clips_;
  struct CachedText {
    TexturePtr texture;
    long long lastUsed = 0;
  };
  std::unordered_map<std::string, CachedText> textCache_;
  long long frame_ = 0;
};

template <class F>
bool Draw2D::Quads(size_t count, const CpuImage* image, F&& corners) {
  int32_t index = ImageIndex(image);
  if (index < -1) return false;
  if (count == 0) return true;
  UseBatch(nullptr, index);
  const size_t first = vertices_.size();
  vertices_.resize(first + count * 6);
  Vertex* v = vertices_.data() + first;
  Vertex c[4];
  for (size_t i = 0; i < count; ++i, v += 6) {
    corners(i, c);
    v[0] = c[0];
    v[1] = c[1];
    v[2] = c[2];
    v[3] = c[0];
    v[4] = c[2];
    v[5] = c[3];
  }
  batches_.back().vertexCount += uint32_t(count * 6);
  return true;
}

}  // namespace dw
