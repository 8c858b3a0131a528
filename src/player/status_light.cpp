/*
 * Recolours one material of an item's light renderer, once the renderer and that material are
 * known to exist.
 */
#include "player/status_light.h"

#include "platform/core/log.h"
#include "platform/render/mesh_renderer.h"
#include "player/items.h"

namespace game {

namespace {
constexpr dw::Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};
constexpr dw::Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
constexpr size_t kLightMaterial = 1;
}  // namespace

void TurnStatusLight(Items& item, StatusLight state, const Items* textures) {
  dw::MeshRenderer* light = item.changeColorElevator.Get();
  if (!light) return;
  const std::vector<dw::MaterialPtr>& materials = light->materials();
  // The light is index 1, so an empty second slot is refused like a missing one.
  if (materials.size() <= kLightMaterial || !materials[kLightMaterial]) {
    dw::Log("Items {}: the status light {} needs a second material, it has {}", item.name(), light->name(),
            materials.size());
    return;
  }
  // Only the textures come from the linked item; the material changed is still the one on item.
  const Items& from = textures ? *textures : item;
  const bool green = state == StatusLight::Green;
  dw::Material& m = *materials[kLightMaterial];
  m.SetTexture("mainTexture", green ? from.textureGreen : from.textureRed);
  m.SetColor("_EmissionColor", green ? kGreen : kRed);
}

}  // namespace game
