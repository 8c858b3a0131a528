/*
 * Gives materials access to their properties by string name and keeps one process-wide table of
 * named materials. The accessors compare the name with the few they know and log any other instead
 * of failing. Find and Add share the table under one mutex, and a scene field turns its text into
 * a material through Find.
 */
#include "platform/render/material.h"

#include <map>
#include <mutex>

#include "platform/core/log.h"

namespace dw {
namespace {

// The three texture setters assign only when this returns true, so an unknown name leaves the
// material as it was.
bool IsMainTexture(std::string_view property, const char* op) {
  if (property == "_MainTex") return true;
  Log("Material.{}: no texture property {} (only _MainTex)", op, property);
  return false;
}

struct Library {
  std::mutex mutex;
  std::map<std::string, MaterialPtr, std::less<>> materials;
  Library() {
    auto m = std::make_shared<Material>();
    m->name = "Default";
    materials["Default"] = m;
  }
};

Library& TheLibrary() {
  // Built on the first call, so "Default" is in place before any lookup.
  static Library lib;
  return lib;
}

}  // namespace

void Material::SetColor(std::string_view property, Color value) {
  if (property == "_Color") color = value;
  else if (property == "_EmissionColor") emissionColor = value;
  else Log("Material.SetColor: no colour property {} (only _Color, _EmissionColor)", property);
}

Color Material::GetColor(std::string_view property) const {
  if (property == "_Color") return color;
  if (property == "_EmissionColor") return emissionColor;
  Log("Material.GetColor: no colour property {} (only _Color, _EmissionColor)", property);
  return Color::Black();
}

void Material::SetTexture(std::string_view property, TexturePtr texture) {
  if (IsMainTexture(property, "SetTexture")) mainTexture = std::move(texture);
}

void Material::SetTextureOffset(std::string_view property, Vec2 offset) {
  if (IsMainTexture(property, "SetTextureOffset")) mainTextureOffset = offset;
}

void Material::SetTextureScale(std::string_view property, Vec2 scale) {
  if (IsMainTexture(property, "SetTextureScale")) mainTextureScale = scale;
}

MaterialPtr MaterialLibrary::Find(std::string_view name) {
  Library& lib = TheLibrary();
  std::lock_guard<std::mutex> lock(lib.mutex);
  auto it = lib.materials.find(name);
  return it == lib.materials.end() ? nullptr : it->second;
}

void MaterialLibrary::Add(std::string name, MaterialPtr material) {
  Library& lib = TheLibrary();
  std::lock_guard<std::mutex> lock(lib.mutex);
  // A material added under a second name keeps its first one, and ToName reports that first name.
  if (material && material->name.empty()) material->name = name;
  lib.materials[std::move(name)] = std::move(material);
}

bool AssetField<MaterialPtr>::FromName(std::string_view name, MaterialPtr& out, std::string& error) {
  if (name.empty()) {
    // Empty text is a valid "no material"; ToName writes null as empty text, so the two match.
    out = nullptr;
    return true;
  }
  out = MaterialLibrary::Find(name);
  if (!out) error = "no material named " + std::string(name);
  return out != nullptr;
}

}  // namespace dw
