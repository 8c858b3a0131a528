#include "ui/ui_control.h"

#include "platform/core/log.h"
#include "platform/core/scene_object.h"

namespace game {

namespace {
constexpr float kInGameIntensity = 0.1f;
constexpr float kMenuIntensity = 1.0f;
}  // namespace

void UIControl::Show(bool value) { gameObject()->SetActive(value); }

void UIControl::ShowLight() {
  const auto k = static_cast<int32_t>(lightScreen);
  if (k < static_cast<int32_t>(LightScreen::HOME) || k > static_cast<int32_t>(LightScreen::INTROUI)) return;
  dw::Light* target = light;
  if (!target) return;
  const auto index = static_cast<size_t>(k);
  if (index >= colors.size() || index >= rotationLight.size()) {
    // Half a preset would leave the background lit by two screens at once; keep the old one.
    dw::Log("{}: no light preset {} ({} colours, {} rotations authored); light left as it is", name(), k,
            colors.size(), rotationLight.size());
    return;
  }
  target->transform()->SetEulerAngles(rotationLight[index]);
  target->color = colors[index];
  target->intensity = lightScreen == LightScreen::INGAME ? kInGameIntensity : kMenuIntensity;
}

}  // namespace game
