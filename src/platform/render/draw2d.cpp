/*
 * Records each quad as six vertices in one list and cuts that list into batches, starting a new
 * one whenever the texture, image or clip differs from the last batch's. Rectangles, textures and
 * text all pass through the private Quad. Begin must open each frame, as it empties the lists and
 * advances the frame count by which cached text ages.
 */
#include "platform/render/draw2d.h"

#include <algorithm>

#include "platform/render/font.h"
#include "platform/render/text_mesh.h"

namespace dw {
namespace {
constexpr long long kTextKeepFrames = 120;
}

void Draw2D::Begin(int width, int height) {
  width_ = width;
  height_ = height;
  vertices_.clear();
  batches_.clear();
  textures_.clear();
  images_.clear();
  clips_.clear();
  ++frame_;
  // The sweep runs every sixtieth frame, so an unused text goes 121 to 180 frames after its last
  // use.
  if (frame_ % 60 == 0) {
    for (auto it = textCache_.begin(); it != textCache_.end();)
      it = frame_ - it->second.lastUsed > kTextKeepFrames ? textCache_.erase(it) : std::next(it);
  }
}

void Draw2D::UseBatch(const TexturePtr& texture, int32_t image) {
  // An image index takes precedence, so a batch never carries both sources.
  const Texture* tex = image >= 0 ? nullptr : texture.get();
  bool clipped = !clips_.empty();
  Rect2D clip = clipped ? clips_.back() : Rect2D{};
  if (!batches_.empty()) {
    const Batch& b = batches_.back();
    bool sameClip =
        b.clipped == clipped && (!clipped || (b.clip.x == clip.x && b.clip.y == clip.y &&
                                              b.clip.width == clip.width && b.clip.height == clip.height));
    if (b.texture == tex && b.image == image && sameClip) return;
  }
  batches_.push_back({tex, image, clip, clipped, static_cast<uint32_t>(vertices_.size()), 0});
  // The batch holds a bare pointer; this shared one keeps the texture alive until the next Begin
  // even if its owner lets go.
  if (tex && std::find(textures_.begin(), textures_.end(), texture) == textures_.end())
    textures_.push_back(texture);
}

int32_t Draw2D::ImageIndex(const CpuImage* image) {
  int32_t index = -1;
  if (image) {
    // Differs from -1, which stands for a plain colour quad and is allowed.
    if (!image->valid()) return -2;
    // Runs of quads mostly share the last batch's image; look there before searching.
    if (!batches_.empty() && batches_.back().image >= 0 &&
        images_[size_t(batches_.back().image)]->id == image->id)
      index = batches_.back().image;
    for (size_t i = 0; i < images_.size() && index < 0; ++i)
      if (images_[i]->id == image->id) index = static_cast<int32_t>(i);
    if (index >= 0) {
      // The same id may arrive at another address; the latest pointer wins, also for batches
      // already recorded with this index.
      images_[size_t(index)] = image;
    } else {
      index = static_cast<int32_t>(images_.size());
      images_.push_back(image);
    }
  }
  return index;
}

bool Draw2D::Quad(const Vertex (&corners)[4], const CpuImage* image) {
  int32_t index = ImageIndex(image);
  if (index < -1) return false;
  UseBatch(nullptr, index);
  vertices_.insert(vertices_.end(), {corners[0], corners[1], corners[2], corners[0], corners[2], corners[3]});
  batches_.back().vertexCount += 6;
  return true;
}

void Draw2D::Quad(Rect2D r, Rect2D uv, Color color, const TexturePtr& texture) {
  UseBatch(texture, -1);
  Vertex a{{r.x, r.y}, {uv.x, uv.y}, color};
  Vertex b{{r.x + r.width, r.y}, {uv.x + uv.width, uv.y}, color};
  Vertex c{{r.x + r.width, r.y + r.height}, {uv.x + uv.width, uv.y + uv.height}, color};
  Vertex d{{r.x, r.y + r.height}, {uv.x, uv.y + uv.height}, color};
  vertices_.insert(vertices_.end(), {a, b, c, a, c, d});
  batches_.back().vertexCount += 6;
}

void Draw2D::Rect(Rect2D r, Color color) { Quad(r, {0, 0, 1, 1}, color, nullptr); }

void Draw2D::Image(Rect2D r, const TexturePtr& texture, Color color, Rect2D uv) {
  Quad(r, uv, color, texture);
}

Vec2 Draw2D::Text(float x, float y, std::string_view text, int pixelSize, Color color) {
  if (text.empty()) return Vec2(0.0f);
  // The size ends at the first colon, so text that itself has digits or colons cannot clash with
  // another size's key.
  std::string key = std::to_string(pixelSize) + ':' + std::string(text);
  auto it = textCache_.find(key);
  if (it == textCache_.end())
    it = textCache_.emplace(key, CachedText{Fonts::Rasterize(text, pixelSize, TextAlignment::Left), 0}).first;
  it->second.lastUsed = frame_;
  const TexturePtr& tex = it->second.texture;
  // A failed rasterization stays cached as null, so it is not tried again while the text keeps
  // being asked for.
  if (!tex) return Vec2(0.0f);
  Rect2D r{x, y, static_cast<float>(tex->width()), static_cast<float>(tex->height())};
  Quad(r, {0, 0, 1, 1}, color, tex);
  return {r.width, r.height};
}

Vec2 Draw2D::MeasureText(std::string_view text, int pixelSize) { return Fonts::Measure(text, pixelSize); }

void Draw2D::PushClip(Rect2D r) {
  if (!clips_.empty()) {
    const Rect2D& o = clips_.back();
    float x0 = std::max(r.x, o.x), y0 = std::max(r.y, o.y);
    float x1 = std::min(r.x + r.width, o.x + o.width), y1 = std::min(r.y + r.height, o.y + o.height);
    // Nested clips can only shrink: x from 80 to 130 inside 0 to 100 leaves 80 to 100. Rectangles
    // that do not meet give size zero, not a negative one.
    r = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
  }
  clips_.push_back(r);
}

void Draw2D::PopClip() {
  if (!clips_.empty()) clips_.pop_back();
}

}  // namespace dw
