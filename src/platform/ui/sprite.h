#pragma once
// Sprites: named images for UI elements. A sprite name in scene data is one of
//   - a PNG file path relative to one of the sprite folders ("sprites/key.png");
//   - a procedural shape, optionally with parameters in parentheses:
//       circle(size=128)   ring(size=128, width=16)   rounded_rect(width=64, height=64, radius=16)
//       arrow(size=64, dir=right)   (dir: right, left, up, down)
//   - an icon composed of shapes, by name (pause, play, close, check, home, gear, lock, plus,
//     minus, jump), optionally with (size=N); game code may add icons with RegisterIcon.
// Procedural sprites are white with antialiased edges, so an image's colour tints them.
// Every sprite the library makes is also copied into a shared atlas page, so that images of one
// page draw in one batch.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/asset_field.h"
#include "platform/math/math.h"
#include "platform/render/cpu_image.h"
#include "platform/render/image_atlas.h"

namespace dw {

/// One primitive of a composed icon, in the icon's 100 x 100 design box (y up).
struct IconShape {
  enum class Kind { Circle, Ring, Box, Triangle };
  Kind kind = Kind::Box;
  /// Centre (circle, ring, box).
  Vec2 center{50.0f};
  /// Half extents (box); radius in x (circle, ring).
  Vec2 half{10.0f};
  /// Corner radius (box) or stroke width (ring).
  float round = 0.0f;
  /// Rotation of a box in degrees, counter-clockwise.
  float angle = 0.0f;
  /// Corners of a triangle.
  Vec2 a{0.0f}, b{0.0f}, c{0.0f};
  /// Cuts this shape out of what was drawn before instead of adding it.
  bool subtract = false;
};

class Sprite {
 public:
  /// The name it was found by (scene data writes it back).
  std::string name;
  std::shared_ptr<CpuImage> texture;
  /// Texture coordinates of the sprite's top-left and bottom-right corners.
  Vec2 uvTopLeft{0.0f, 0.0f};
  Vec2 uvBottomRight{1.0f, 1.0f};
  /// Size in pixels, which is also its native size in canvas units.
  Vec2 size{0.0f};
  /// Insets (left, bottom, right, top) in pixels that a sliced image keeps unscaled.
  Vec4 border{0.0f};
  /// The shared atlas page the library packed a copy of `texture` into, so that images of one
  /// page draw in one batch; null for sprites made by hand and those too big for a page.
  std::shared_ptr<CpuImage> atlas;
  /// Texture coordinates of the sprite's top-left and bottom-right corners on `atlas`.
  Vec2 atlasUvTopLeft{0.0f};
  Vec2 atlasUvBottomRight{1.0f};

  /// The image drawn: the atlas page when there is one, else `texture`.
  const CpuImage* drawTexture() const { return atlas ? atlas.get() : texture.get(); }
  /// The corners' texture coordinates on drawTexture().
  Vec2 drawUvTopLeft() const;
  Vec2 drawUvBottomRight() const;
};

using SpriteRef = std::shared_ptr<const Sprite>;

class SpriteLibrary {
 public:
  /// The sprite called `name` (loaded or generated once, then shared); null with `error` set
  /// when there is no such sprite or its file cannot be read.
  static SpriteRef Find(std::string_view name, std::string* error = nullptr);
  /// Adds (or replaces) a sprite under its name.
  static void Add(SpriteRef sprite);
  /// Folders searched, in order, for PNG sprites (default: "content").
  static void SetSearchPaths(std::vector<std::string> folders);
  /// Makes an icon composed of shapes available by name.
  static void RegisterIcon(std::string name, std::vector<IconShape> shapes);
  /// Rasterises shapes given in a 100 x 100 design box into a white sprite of `pixels` size.
  static SpriteRef MakeIcon(std::string name, const std::vector<IconShape>& shapes, int pixels);
  /// Forgets cached sprites and starts new atlas pages (tests, content reload); sprites in use
  /// stay alive with their pages.
  static void ClearCache();
  /// Packs a copy of the sprite's texture into the library's atlas (Find does it for every
  /// sprite it makes); false when the texture is too big for a page or not Rgba8.
  static bool Pack(Sprite& sprite);
  /// Side of an atlas page in pixels; bigger sprites keep their own texture.
  static int AtlasPageSize();
};

template <>
struct AssetField<SpriteRef> {
  static constexpr const char* kKind = "sprite";
  static bool FromName(std::string_view name, SpriteRef& out, std::string& error);
  static std::string ToName(const SpriteRef& value) { return value ? value->name : std::string(); }
};

}  // namespace dw
