#pragma once
// Texture: an image on the CPU (CpuImage) with how it is sampled, and the procedural textures the
// maps use. In scene files a texture is named either by its library name or by a description of
// a procedural texture:
//   "solid #rrggbb[aa]", "checker CELLS #a #b", "stripes COUNT #a #b", "grid CELLS #line #back",
//   "noise SEED #a #b", "dot" (a soft round spot for particles).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/asset_field.h"
#include "platform/math/math.h"
#include "platform/render/cpu_image.h"

namespace dw {

enum class TextureFilter { Point = 0, Bilinear = 1 };
enum class TextureWrap { Repeat = 0, Clamp = 1 };

class Texture {
 public:
  /// Opaque white Rgba8 pixels; sizes below 1 become 1.
  Texture(int width, int height);
  std::string name;
  TextureFilter filter = TextureFilter::Bilinear;
  TextureWrap wrap = TextureWrap::Repeat;

  int width() const { return image_.width; }
  int height() const { return image_.height; }
  /// The pixels; call MarkChanged after editing them.
  CpuImage& image() { return image_; }
  const CpuImage& image() const { return image_; }
  void SetPixel(int x, int y, Color c) { image_.SetPixel(x, y, c); }
  Color GetPixel(int x, int y) const { return image_.GetPixel(x, y); }
  /// Marks the GPU copy stale; call after editing the pixels.
  void MarkChanged() { image_.MarkChanged(); }

  static std::shared_ptr<Texture> Solid(Color c);
  static std::shared_ptr<Texture> Checker(int cells, Color a, Color b, int size = 64);
  static std::shared_ptr<Texture> Stripes(int count, Color a, Color b, int size = 64);
  static std::shared_ptr<Texture> Grid(int cells, Color line, Color back, int size = 128);
  static std::shared_ptr<Texture> Noise(uint32_t seed, Color a, Color b, int size = 64);
  /// A white spot fading to transparent at the rim.
  static std::shared_ptr<Texture> Dot(int size = 32);

 private:
  CpuImage image_;
};

using TexturePtr = std::shared_ptr<Texture>;

class TextureLibrary {
 public:
  /// The texture named `name`, else the procedural texture it describes (made once, then kept
  /// under that name); null with `error` set when it is neither.
  static TexturePtr Resolve(std::string_view name, std::string* error = nullptr);
  static void Add(std::string name, TexturePtr texture);
};

template <>
struct AssetField<TexturePtr> {
  static constexpr const char* kKind = "texture";
  static bool FromName(std::string_view name, TexturePtr& out, std::string& error);
  static std::string ToName(const TexturePtr& value) { return value ? value->name : std::string(); }
};

}  // namespace dw
