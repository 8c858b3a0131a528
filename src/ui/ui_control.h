#pragma once
// UIControl: the base of every menu and popup (and of the menu manager). It shows or hides its
// own scene object and lights the 3D background behind the menus with its screen's preset.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/transform.h"
#include "platform/math/math.h"
#include "platform/render/light.h"
#include "platform/ui/canvas.h"
#include "ui/screen_ids.h"

namespace game {

class UIControl : public dw::Component {
  DW_COMPONENT(UIControl, dw::Component)
 public:
  /// The scene light behind the menus; ShowLight does nothing while it is empty.
  dw::Ref<dw::Light> light;
  /// The canvas of this screen.
  dw::Ref<dw::Canvas> canvas;
  /// Which preset ShowLight applies.
  LightScreen lightScreen = LightScreen::HOME;
  /// Light colour per preset, index = LightScreen value.
  std::vector<dw::Color> colors;
  /// Light rotation per preset as Euler degrees (pitch, yaw, roll), index = LightScreen value.
  std::vector<dw::Vec3> rotationLight;
  /// The screen's main panel.
  dw::Ref<dw::Transform> objectMain;

  template <class V>
  void Fields(V& v) {
    v("light", light);
    v("canvas", canvas);
    v("lightScreen", lightScreen);
    v("colors", colors);
    v("rotationLight", rotationLight);
    v("objectMain", objectMain);
  }

  /// Activates (true) or deactivates (false) this screen's own scene object; the screen's
  /// activation or deactivation behaviour runs inside the call. Showing a shown screen or
  /// hiding a hidden one runs nothing.
  virtual void Show(bool value);
  /// Applies preset `lightScreen` to `light`: rotation and colour of that preset, intensity
  /// 0.1 in game and 1.0 otherwise. A preset outside 0..7, a preset with no authored colour or
  /// rotation, or an empty light leaves the light as it is.
  virtual void ShowLight();
};

}  // namespace game
