/*
 * Lists an enabled light with the render world; disabling removes its slot.
 */
#include "platform/render/light.h"

namespace dw {

void Light::OnEnable() { RenderWorld::Get().lights.Add(this, slot); }
void Light::OnDisable() { RenderWorld::Get().lights.Remove(slot); }

}  // namespace dw
