#pragma once
// Scenes built in code that show the renderer at work: the smoke test and the frame benchmark
// draw them, and they are the first example of putting render components together.

#include "platform/math/math.h"

namespace dw {

class Engine;
class Camera;
class Light;
class TextMesh;
class ParticleSystem;
class ScreenFilter;

struct RenderDemo {
  Camera* camera = nullptr;
  /// The orange lamp over the floor on the left.
  Light* lamp = nullptr;
  /// A point on the floor right under the lamp.
  Vec3 floorUnderLamp{0.0f};
  /// A point on the floor out of the lamp's reach, in the same half of the view.
  Vec3 floorInShadow{0.0f};
  TextMesh* text = nullptr;
  ParticleSystem* sparks = nullptr;
  /// The LED-screen look over the right half of the window.
  ScreenFilter* filter = nullptr;
};

/// A dark hall: lit boxes on a tiled floor, an orange point lamp, rising sparks, Chinese text on
/// the wall, fog, and the LED-screen look on the right half of the view.
RenderDemo BuildRenderDemoScene(Engine& engine);

/// `boxes` lit boxes in rows on a floor under `lights` coloured point lights, seen from above
/// at an angle (the frame benchmark's heavy scene).
Camera* BuildLitBoxesScene(Engine& engine, int boxes, int lights);

}  // namespace dw
