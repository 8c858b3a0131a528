#pragma once
// Named assets in fields. A field whose type is an asset handle (an audio clip, a mesh, a
// material, an animator controller, a font ...) is written in scene files as the asset's name
// (a string). The subsystem that owns the asset type specialises AssetField for its handle:
//
//   template <> struct dw::AssetField<dw::AudioClipRef> {
//     static constexpr const char* kKind = "audio clip";
//     /// Resolves `name`; on failure returns false and sets `error` ("no audio clip named x").
//     static bool FromName(std::string_view name, dw::AudioClipRef& out, std::string& error);
//     static std::string ToName(const dw::AudioClipRef& value);   // "" for none
//   };
//
// The scene loader, the dump and copies of templates treat such fields as leaves.

#include <concepts>
#include <string>
#include <string_view>

namespace dw {

template <class T>
struct AssetField;  // specialised by the subsystem that owns T

template <class T>
concept IsAssetField = requires(std::string_view name, T& out, std::string& error, const T& value) {
  { AssetField<T>::FromName(name, out, error) } -> std::same_as<bool>;
  { AssetField<T>::ToName(value) } -> std::same_as<std::string>;
};

}  // namespace dw
