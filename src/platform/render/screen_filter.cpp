/*
 * Lists a filter while it is enabled and numbers each enabling from RenderWorld's shared counter.
 */
#include "platform/render/screen_filter.h"

namespace dw {

void ScreenFilter::OnEnable() {
  activation = ++RenderWorld::Get().activationCounter;
  RenderWorld::Get().screenFilters.Add(this, slot);
}
void ScreenFilter::OnDisable() { RenderWorld::Get().screenFilters.Remove(slot); }

}  // namespace dw
