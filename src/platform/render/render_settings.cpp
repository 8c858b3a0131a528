/*
 * Keeps enabled settings in RenderWorld's list and returns the most recently enabled one.
 */
#include "platform/render/render_settings.h"

namespace dw {

const RenderSettings& RenderSettings::Current() {
  static const RenderSettings defaults;
  const RenderSettings* best = nullptr;
  // Compares activation numbers, not list positions, because removing an entry moves the last one
  // into its place.
  for (const RenderSettings* s : RenderWorld::Get().settings.items())
    if (!best || s->activation > best->activation) best = s;
  return best ? *best : defaults;
}

void RenderSettings::OnEnable() {
  activation = ++RenderWorld::Get().activationCounter;
  RenderWorld::Get().settings.Add(this, slot);
}
void RenderSettings::OnDisable() { RenderWorld::Get().settings.Remove(slot); }

}  // namespace dw
