/*
 * Keeps a sprite in RenderWorld's list from OnEnable to OnDisable.
 */
#include "platform/render/sprite_renderer.h"

namespace dw {

void SpriteRenderer::OnEnable() { RenderWorld::Get().sprites.Add(this, slot); }
void SpriteRenderer::OnDisable() { RenderWorld::Get().sprites.Remove(slot); }

}  // namespace dw
