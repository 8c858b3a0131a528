/*
 * Hands the UI module's types to the data registry: component classes, the string names of their
 * enum values, and the methods that can be reached by name. It is a single pass with no state of
 * its own, and each group uses a different registration call.
 */
#include "platform/render/text_anchor.h"
#include "platform/ui/register_ui_types.h"

#include "platform/data/registry.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/floating_joystick.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace dw {

// A UI component added to the module needs its line here, together with entries for the enums its
// fields use and the methods called on it by name.
void RegisterUiTypes() {
  RegisterComponent<RectTransform>();
  RegisterComponent<Canvas>();
  RegisterComponent<Image>();
  RegisterComponent<Text>();
  RegisterComponent<Button>();
  RegisterComponent<Slider>();
  RegisterComponent<FloatingJoystick>();
  RegisterComponent<RectMask>();

  // Each enumerator is paired with its spelling as a string. Renaming an enumerator in C++ leaves
  // that string unchanged, while a new enumerator has no name until it is added to its list.
  RegisterEnum<RenderMode>("RenderMode", {{"ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay},
                                          {"ScreenSpaceCamera", RenderMode::ScreenSpaceCamera}});
  RegisterEnum<CanvasScaleMode>("CanvasScaleMode",
                                {{"ConstantPixelSize", CanvasScaleMode::ConstantPixelSize},
                                 {"ScaleWithScreenSize", CanvasScaleMode::ScaleWithScreenSize}});
  RegisterEnum<ImageType>(
      "ImageType",
      {{"Simple", ImageType::Simple}, {"Sliced", ImageType::Sliced}, {"Filled", ImageType::Filled}});
  RegisterEnum<FillMethod>("FillMethod", {{"Horizontal", FillMethod::Horizontal},
                                          {"Vertical", FillMethod::Vertical},
                                          {"Radial360", FillMethod::Radial360}});
  // The text anchor names come from the render module's own helper, so they are not listed again
  // here.
  RegisterTextAnchor();
  RegisterEnum<TextEffect>(
      "TextEffect",
      {{"None", TextEffect::None}, {"Shadow", TextEffect::Shadow}, {"Outline", TextEffect::Outline}});
  RegisterEnum<SliderDirection>("SliderDirection", {{"LeftToRight", SliderDirection::LeftToRight},
                                                    {"RightToLeft", SliderDirection::RightToLeft},
                                                    {"BottomToTop", SliderDirection::BottomToTop},
                                                    {"TopToBottom", SliderDirection::TopToBottom}});
  RegisterEnum<AxisOptions>("AxisOptions", {{"Both", AxisOptions::Both},
                                            {"Horizontal", AxisOptions::Horizontal},
                                            {"Vertical", AxisOptions::Vertical}});

  // The string is the lookup name and the member pointer is what runs, so the two may be renamed
  // separately.
  Methods::Add<Button>("Click", &Button::Click);
  Methods::Add<Slider>("SetValue", &Slider::SetValue);
  Methods::Add<Image>("SetNativeSize", &Image::SetNativeSize);
  Methods::Add<FloatingJoystick>("ResetInput", &FloatingJoystick::ResetInput);
  Methods::Add<FloatingJoystick>("ShowBackground", &FloatingJoystick::ShowBackground);
}

}  // namespace dw
