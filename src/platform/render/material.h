#pragma once
// Material: how a surface is drawn: a shader kind, a colour, an emission colour
// ("_EmissionColor"), a main texture with its offset and scale. Materials are shared assets;
// a renderer hands out its own copies when game code asks for its materials to change them.

#include <memory>
#include <string>
#include <string_view>

#include "platform/data/asset_field.h"
#include "platform/math/math.h"
#include "platform/render/texture.h"

namespace dw {

/// Lit: lights, ambient and fog. Unlit: colour and texture only. Emissive: unlit, plus the
/// emission colour (lamps, screens). Transparent: lit, blended by alpha, drawn after the rest.
enum class ShaderKind { Lit = 0, Unlit = 1, Emissive = 2, Transparent = 3 };

class Material {
 public:
  Material() = default;
  explicit Material(ShaderKind kind, Color c = Color::White()) : shader(kind), color(c) {}

  std::string name;
  ShaderKind shader = ShaderKind::Lit;
  Color color = Color::White();
  Color emissionColor = Color::Black();
  TexturePtr mainTexture;
  Vec2 mainTextureOffset{0.0f};
  Vec2 mainTextureScale{1.0f};

  template <class V>
  void Fields(V& v) {
    v("shader", shader);
    v("color", color);
    v("_EmissionColor", emissionColor);
    v("mainTexture", mainTexture);
    v("mainTextureOffset", mainTextureOffset);
    v("mainTextureScale", mainTextureScale);
  }

  /// Sets a colour property: "_Color" (the colour) or "_EmissionColor". Another name writes one
  /// log line and changes nothing.
  void SetColor(std::string_view property, Color value);
  /// Reads "_Color" or "_EmissionColor"; black (with a log line) for another name.
  Color GetColor(std::string_view property) const;
  /// Sets "_MainTex" (the main texture); another name writes a log line.
  void SetTexture(std::string_view property, TexturePtr texture);
  void SetTextureOffset(std::string_view property, Vec2 offset);
  void SetTextureScale(std::string_view property, Vec2 scale);
  /// True when the emission colour is not black.
  bool isEmitting() const {
    return emissionColor.r > 0.0f || emissionColor.g > 0.0f || emissionColor.b > 0.0f;
  }
};

using MaterialPtr = std::shared_ptr<Material>;

/// Named materials scene files can use. "Default" (lit white) is always there.
class MaterialLibrary {
 public:
  static MaterialPtr Find(std::string_view name);
  static void Add(std::string name, MaterialPtr material);
};

template <>
struct AssetField<MaterialPtr> {
  static constexpr const char* kKind = "material";
  static bool FromName(std::string_view name, MaterialPtr& out, std::string& error);
  static std::string ToName(const MaterialPtr& value) { return value ? value->name : std::string(); }
};

}  // namespace dw
