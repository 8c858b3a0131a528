/*
 * Tints a status light at start with the palette colour that id selects, and changes nothing when
 * the palette is empty, the light is absent or id lies outside the palette.
 */
#include "player/key.h"

#include "platform/core/log.h"
#include "platform/render/mesh_renderer.h"

namespace game {

void Key::Start() {
  if (colorKey.empty()) return;
  dw::MeshRenderer* light = changeColorElevator.Get();
  if (!light || !light->material()) {
    dw::Log("Key {}: colorKey is set but there is no status light (changeColorElevator) to tint", name());
    return;
  }
  // With three colours, ids 0 to 2 pass while -1 and 3 are logged, so the index below stays in
  // bounds.
  if (id < 0 || static_cast<size_t>(id) >= colorKey.size()) {
    dw::Log("Key {}: id {} has no colour, colorKey has {}", name(), id, colorKey.size());
    return;
  }
  materialKey = light->materials().front();
  const dw::Color tint = colorKey[static_cast<size_t>(id)];
  materialKey->SetColor("color", tint);
  materialKey->SetColor("_EmissionColor", tint);
}

}  // namespace game
