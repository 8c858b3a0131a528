/*
 * Holds the one shared RenderWorld, created on the first Get().
 */
#include "platform/render/render_world.h"

namespace dw {

RenderWorld& RenderWorld::Get() {
  static RenderWorld world;
  return world;
}

}  // namespace dw
