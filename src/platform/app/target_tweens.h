#pragma once
// Tweens of the values of UI and render components (the transform shortcuts live with the
// tweens themselves): anchored positions, image fill amounts, and the colours of images, texts,
// sprites, materials and lights, plus light intensity. Each is checked against its component
// every update, so it dies with it.
//
// RegisterColorBindings makes the same components colour targets of Tweens::ToColor,
// Tweens::Fade, authored colour tweens and animation colour tracks ("Image.color",
// "MeshRenderer.color", "MeshRenderer._EmissionColor", "Light.color", ...).

#include <string_view>

#include "platform/math/math.h"
#include "platform/render/material.h"
#include "platform/tween/tween.h"

namespace dw {

class Graphic;
class Image;
class Light;
class MeshRenderer;
class RectTransform;
class SpriteRenderer;

/// Moves a rect transform's anchored position.
Tween AnchorPos(RectTransform* target, Vec2 end, float duration);
/// Changes an image's fill amount; values stay within 0..1.
Tween FillAmount(Image* target, float end, float duration);
/// Changes the colour of an image or a text.
Tween GraphicColor(Graphic* target, Color end, float duration);
Tween SpriteColor(SpriteRenderer* target, Color end, float duration);
/// Changes a colour property ("color" or "_EmissionColor") of the renderer's material `index`
/// (its own copy, so other renderers keep theirs).
Tween MaterialColor(MeshRenderer* target, Color end, float duration, std::string_view property = "color",
                    int index = 0);
Tween LightColor(Light* target, Color end, float duration);
Tween LightIntensity(Light* target, float end, float duration);

/// Registers the colour properties of the UI and render components, which tweens and clips
/// share (called by RegisterAppTypes).
void RegisterColorBindings();

}  // namespace dw
